#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace vcl {

// The file could not be opened for writing. The text is Windows-1252.
class FileCreateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Part of the bytes, or the last of them, did not reach the file.
class StreamWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the bytes to the file exactly as they are, creating it or cutting it to nothing first.
// The file is written in place, so a write that fails half-way leaves what got there.
//   FileCreateError   "Cannot create file " + path
//   StreamWriteError  "Stream write error", for any write or the final flush and close
void saveTextToFile(std::string_view bytes, const std::filesystem::path& path);

}  // namespace vcl
