#include "vcl/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <string>

#include "vcl/qt_text.h"

namespace vcl {

namespace {

constexpr const char* kStreamWriteError = "Stream write error";

// The path as the user would read it: file names are in the locale's encoding, messages in
// Windows-1252.
std::string displayName(const std::filesystem::path& path) {
    return toText(QFile::decodeName(QByteArray::fromStdString(path.native())));
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw StreamWriteError(kStreamWriteError);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A file system may accept the bytes and report a full disk only when it writes them out; the
// file is not saved until they are on the disk. Devices and pipes have nothing to sync.
void flushToDisk(int fd) {
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL || errno == EROFS) return;
        throw StreamWriteError(kStreamWriteError);
    }
}

}  // namespace

TextFileWriter::TextFileWriter(const std::filesystem::path& path)
    : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    if (!m_fd.isOpen()) throw FileCreateError("Cannot create file " + displayName(path));
}

void TextFileWriter::write(std::string_view bytes) {
    writeAll(m_fd.get(), bytes);
}

void TextFileWriter::close() {
    flushToDisk(m_fd.get());
    if (!m_fd.close() && errno != EINTR) throw StreamWriteError(kStreamWriteError);
}

}  // namespace vcl
