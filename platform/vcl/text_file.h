#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "posix/file_descriptor.h"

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

// A file being written from the start, a slice at a time, so that a text too large to copy can
// be saved from where it lies. Created, or cut to nothing, when constructed; written in place,
// so a write that fails half-way leaves what got there.
//   FileCreateError   "Cannot create file " + path, from the constructor
//   StreamWriteError  "Stream write error", from write() or close(): any write, the final
//                     flush or the close
class TextFileWriter {
public:
    explicit TextFileWriter(const std::filesystem::path& path);

    void write(std::string_view bytes);
    // The file is not saved until this returns: the bytes are then on the disk.
    void close();

private:
    posix::FileDescriptor m_fd;
};

}  // namespace vcl
