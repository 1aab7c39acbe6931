/*
 * Owns a descriptor and marks it given up with -1, so that the destructor, a move and close()
 * never close the same one twice.
 */
#include "posix/file_descriptor.h"

#include <unistd.h>

#include <utility>

namespace posix {

FileDescriptor::FileDescriptor(int fd) : m_fd(fd) {}

FileDescriptor::~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this test, moving onto itself would close the descriptor being kept.
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

int FileDescriptor::release() {
    return std::exchange(m_fd, -1);
}

bool FileDescriptor::close() {
    const int fd = release();
    return fd < 0 || ::close(fd) == 0;
}

}  // namespace posix
