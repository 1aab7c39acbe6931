#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/store.h"

namespace outlook::directory {

// "No se puede leer FILE: REASON", the description of a file of the store that cannot be read.
store::StoreError cannotReadError(const std::filesystem::path& file, std::string_view reason);
// The same for an item, named in words that include its file: "No se puede leer el mensaje
// FILE: REASON".
store::StoreError cannotReadItemError(std::string_view what, std::string_view reason);

// The bytes of a whole file; throws StoreError naming the file and the system's reason.
std::string readFileBytes(const std::filesystem::path& file);

// `length` bytes from `offset`; throws StoreError as readFileBytes does, and when the file is
// now too short to hold them.
std::string readFileRange(const std::filesystem::path& file, std::uint64_t offset,
                          std::uint64_t length);

}  // namespace outlook::directory
