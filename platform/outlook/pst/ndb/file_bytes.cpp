/*
 * Opens a file and reads exact byte ranges from it, turning system errors and short reads into
 * FormatError.
 */
#include "pst/ndb/file_bytes.h"

#include "mapi/format_error.h"
#include "store/store_texts.h"

namespace outlook::pst {

FileBytes::FileBytes(const std::filesystem::path& file) : m_file(file) {
    if (m_file.error()) throw mapi::FormatError(store::systemErrorText(m_file.error()));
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
