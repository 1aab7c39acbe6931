#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace outlook::pst {

// What the file's header says before anything else is read: why the file cannot be an intact
// Outlook data file (not one at all, or shorter than its header declares), or nothing when the
// header raises no objection. A truncated file would otherwise open and fail only later, on the
// folder or item that lies past the end.
std::optional<std::string> headerProblem(const std::filesystem::path& file, std::uintmax_t size);

}  // namespace outlook::pst
