#include "pst/ndb/file_bytes.h"

#include <algorithm>
#include <atomic>

#include "mapi/format_error.h"
#include "store/store_texts.h"

namespace outlook::pst {

namespace {

// A thread's stretch of one file: some bytes before the read that made it, for a block that
// lies just before the last, and most after it.
constexpr std::size_t kStretch = 64 << 10;
constexpr std::size_t kStretchBefore = 8 << 10;

struct Stretch {
    std::uint64_t file = 0;  // none
    std::uint64_t offset = 0;
    std::string bytes;
};

thread_local Stretch t_stretch;

std::atomic<std::uint64_t> g_lastFileId = 0;

}  // namespace

FileBytes::FileBytes(const std::filesystem::path& file) : m_file(file), m_id(++g_lastFileId) {
    if (m_file.error()) throw mapi::FormatError(store::systemErrorText(m_file.error()));
}

std::string FileBytes::readNear(std::uint64_t offset, std::size_t length) const {
    Stretch& stretch = t_stretch;
    const bool inside = stretch.file == m_id && offset >= stretch.offset &&
                        offset - stretch.offset <= stretch.bytes.size() &&
                        length <= stretch.bytes.size() - (offset - stretch.offset);
    if (inside) return stretch.bytes.substr(offset - stretch.offset, length);
    if (length > kStretch / 4 || offset > size() || length > size() - offset) {
        return read(offset, length);
    }
    const std::uint64_t begin = offset - std::min<std::uint64_t>(offset, kStretchBefore);
    const auto span = static_cast<std::size_t>(std::min<std::uint64_t>(kStretch, size() - begin));
    stretch.file = 0;
    stretch.bytes.resize(span);
    const store::ReadOnlyFile::Read done = m_file.read(stretch.bytes.data(), span, begin);
    // A failed or short read is read again alone, which names what went wrong.
    if (done.error || done.length < span) return read(offset, length);
    stretch.file = m_id;
    stretch.offset = begin;
    return stretch.bytes.substr(offset - begin, length);
}

std::string FileBytes::read(std::uint64_t offset, std::size_t length) const {
    // Testing offset first keeps the subtraction from wrapping, and offset + length is never
    // formed, as it could overflow. With size 100 and offset 90, length 11 fails because only 10
    // bytes remain.
    if (offset > size() || length > size() - offset) {
        throw mapi::FormatError("una estructura cae más allá del final del archivo");
    }
    std::string bytes(length, '\0');
    const store::ReadOnlyFile::Read done = m_file.read(bytes.data(), length, offset);
    if (done.error) throw mapi::FormatError(store::systemErrorText(done.error));
    if (done.length < length)
        throw mapi::FormatError("el archivo termina antes que cuando se abrió");
    return bytes;
}

}  // namespace outlook::pst
