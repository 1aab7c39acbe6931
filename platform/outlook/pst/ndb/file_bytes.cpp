#include "pst/ndb/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "mapi/format_error.h"

namespace outlook::pst {

FileBytes::FileBytes(const std::filesystem::path& file) {
    m_fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) throw mapi::FormatError(std::strerror(errno));
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) {
        const int error = errno;
        ::close(m_fd);
        throw mapi::FormatError(std::strerror(error));
    }
    m_size = static_cast<std::uint64_t>(status.st_size);
}

FileBytes::~FileBytes() {
    ::close(m_fd);
}

std::string FileBytes::read(std::uint64_t offset, std::size_t length) const {
    if (offset > m_size || length > m_size - offset) {
        throw mapi::FormatError("una estructura cae más allá del final del archivo");
    }
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(m_fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw mapi::FormatError(std::strerror(errno));
        // The file shrank since it was opened.
        if (got == 0) throw mapi::FormatError("el archivo termina antes que cuando se abrió");
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace outlook::pst
