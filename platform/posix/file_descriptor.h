#pragma once

// An open file descriptor, closed when its holder goes. -1 holds none.
namespace posix {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd);
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Hands the descriptor over to another owner (fdopendir's DIR, say), which closes it.
    int release();
    // Closes now, for a caller that must know whether the last writes reached the file: false
    // with errno set when close failed. The descriptor is given up either way: retrying close
    // after EINTR could close one another thread has just been given.
    bool close();

private:
    int m_fd = -1;
};

}  // namespace posix
