#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "posix/file_descriptor.h"

// Reading a file by offset, for both backends. Failures are system error numbers, which each
// backend words through systemErrorText in its own description.
namespace outlook::store {

// A file opened read-only. Opening never waits: a FIFO or a device named where a file was
// expected is refused (kNotARegularFile) instead of blocking until something writes to it.
class ReadOnlyFile {
public:
    // error() tells whether it opened: 0, an error number or kNotARegularFile.
    explicit ReadOnlyFile(const std::filesystem::path& file);

    int error() const { return m_error; }
    std::uint64_t size() const { return m_size; }

    struct Read {
        std::size_t length = 0;  // fewer than asked when the file ends sooner
        int error = 0;
    };
    // Fills up to length bytes at out from offset, going on after interruptions and short reads.
    Read read(char* out, std::size_t length, std::uint64_t offset) const;

private:
    posix::FileDescriptor m_fd;
    int m_error = 0;
    std::uint64_t m_size = 0;
};

// The call that reads the bytes; tests put in one that fails as a failing disk does. Null
// restores the system's pread.
using PositionedRead = ssize_t (*)(int fd, void* buffer, std::size_t length, off_t offset);
void setPositionedRead(PositionedRead read);

}  // namespace outlook::store
