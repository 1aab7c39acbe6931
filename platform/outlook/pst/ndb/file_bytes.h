#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace outlook::pst {

// A file opened read-only, read by offset. Reads from several threads at once are safe. Every
// read is checked against the file's size as it was when opened, so that no offset or length the
// file itself names can make a read (or an allocation) beyond it.
class FileBytes {
public:
    // Throws mapi::FormatError with the system's reason when the file cannot be opened.
    explicit FileBytes(const std::filesystem::path& file);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::uint64_t size() const { return m_size; }
    // Exactly length bytes from offset; throws mapi::FormatError when they are not all in the file.
    std::string read(std::uint64_t offset, std::size_t length) const;

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

}  // namespace outlook::pst
