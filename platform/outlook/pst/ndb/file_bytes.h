#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "store/file_reading.h"

namespace outlook::pst {

// A file opened read-only, read by offset. Reads from several threads at once are safe. Every
// read is checked against the file's size as it was when opened, so that no offset or length the
// file itself names can make a read (or an allocation) beyond it.
class FileBytes {
public:
    // Throws mapi::FormatError with the system's reason, in words, when the file cannot be
    // opened.
    explicit FileBytes(const std::filesystem::path& file);

    std::uint64_t size() const { return m_file.size(); }
    // Exactly length bytes from offset; throws mapi::FormatError when they are not all in the file.
    std::string read(std::uint64_t offset, std::size_t length) const;
    // The same bytes, for reads that mostly follow each other closely, as the blocks of the
    // messages of a folder do: each thread keeps the stretch of the file around its last read,
    // and a read inside it costs no call to the system. In a virtual machine such a call costs a
    // few microseconds, about what reading the block's message does.
    std::string readNear(std::uint64_t offset, std::size_t length) const;

private:
    store::ReadOnlyFile m_file;
    // Names this file in the threads' stretches: an address may be another file's later.
    std::uint64_t m_id;
};

}  // namespace outlook::pst
