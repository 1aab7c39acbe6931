#pragma once

#include <filesystem>
#include <memory>

#include "pst/file_nodes.h"

// libpff's reading of a data file, for tests and benchmarks that hold our reader to another one:
// the program itself reads every file through its own reader.
namespace outlook::pst {

// Throws mapi::FormatError when libpff cannot open the file.
std::unique_ptr<FileNodes> libpffNodes(const std::filesystem::path& file);

}  // namespace outlook::pst
