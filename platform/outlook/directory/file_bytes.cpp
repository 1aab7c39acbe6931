#include "directory/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "directory/text_decoding.h"
#include "store/store.h"
#include "store/store_texts.h"

namespace outlook::directory {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, int error) {
    throw store::StoreError("No se puede leer " + pathForDisplay(file) + ": " +
                            store::systemErrorText(error));
}

class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& file)
        : m_fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (m_fd < 0) fail(file, errno);
    }
    ~OpenFile() { ::close(m_fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Reads until `out` is full or the file ends; returns how much it read.
std::size_t readAt(const std::filesystem::path& file, int fd, std::string& out,
                   std::uint64_t offset) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got =
            ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(file, errno);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace

std::string readFileBytes(const std::filesystem::path& file) {
    const OpenFile open(file);
    struct stat info {};
    if (::fstat(open.fd(), &info) != 0) fail(file, errno);
    if (S_ISDIR(info.st_mode)) fail(file, EISDIR);
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    bytes.resize(readAt(file, open.fd(), bytes, 0));
    return bytes;
}

std::string readFileRange(const std::filesystem::path& file, std::uint64_t offset,
                          std::uint64_t length) {
    const OpenFile open(file);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (readAt(file, open.fd(), bytes, offset) != bytes.size()) {
        throw store::StoreError("No se puede leer " + pathForDisplay(file) +
                                ": el archivo es más corto que cuando se abrió el almacén");
    }
    return bytes;
}

}  // namespace outlook::directory
