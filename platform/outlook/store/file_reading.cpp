/*
 * Opens a file and reads it by offset, keeping failures as numbers instead of throwing. The
 * constructor settles whether the file is usable; read then repeats a replaceable positioned read
 * until the request is filled, the file ends or an error comes.
 */
#include "store/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "store/store_texts.h"

namespace outlook::store {

namespace {

std::atomic<PositionedRead> positionedRead{::pread};

}  // namespace

void setPositionedRead(PositionedRead read) {
    positionedRead = read ? read : ::pread;
}

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& file)
    : m_fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
    if (!m_fd.isOpen()) {
        m_error = errno;
        return;
    }
    struct stat status {};
    if (::fstat(m_fd.get(), &status) != 0) {
        m_error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        m_error = EISDIR;
    } else if (!S_ISREG(status.st_mode)) {
        m_error = kNotARegularFile;
    }
    m_size = static_cast<std::uint64_t>(status.st_size);
}

ReadOnlyFile::Read ReadOnlyFile::read(char* out, std::size_t length, std::uint64_t offset) const {
    Read done;
    const PositionedRead readAt = positionedRead;
    while (done.length < length) {
        // With 300 of 1000 bytes read from offset 50, the next turn asks for 700 at offset 350.
        const ssize_t got = readAt(m_fd.get(), out + done.length, length - done.length,
                                   static_cast<off_t>(offset + done.length));
        if (got < 0 && errno == EINTR) continue;
        // Bytes read before the failure stay counted in length.
        if (got < 0) {
            done.error = errno;
            break;
        }
        if (got == 0) break;
        done.length += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace outlook::store
