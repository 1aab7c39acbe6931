#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace outlook::directory {

// The bytes of a whole file; throws StoreError naming the file and the system's reason.
std::string readFileBytes(const std::filesystem::path& file);

// `length` bytes from `offset`; throws StoreError as readFileBytes does, and when the file is
// now too short to hold them.
std::string readFileRange(const std::filesystem::path& file, std::uint64_t offset,
                          std::uint64_t length);

}  // namespace outlook::directory
