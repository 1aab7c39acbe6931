#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace outlook::directory {

// Every entry of one directory but "." and "..", sorted byte-wise, read once through readdir.
// The names lie in one buffer, so a listing of thousands of files costs a few allocations.
class DirectoryListing {
public:
    DirectoryListing() = default;
    ~DirectoryListing();
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    // Returns 0, or the errno of the failure when `dir` cannot be listed; the listing is then
    // empty. The directory stays open until close(), for statAt().
    int read(const std::string& dir);
    void close();

    std::size_t size() const { return m_entries.size(); }
    // NUL-terminated.
    const char* name(std::size_t index) const { return m_names.data() + m_entries[index].offset; }
    // False only where readdir said the entry is something else; a symbolic link or a file
    // system that does not say may still be a directory.
    bool mayBeDirectory(std::size_t index) const;
    // False only where readdir said the entry is no symbolic link.
    bool mayBeSymbolicLink(std::size_t index) const;
    // stat() of an entry, following symbolic links; false when it fails. Only while open.
    bool statAt(std::size_t index, struct stat& info) const;

    // A hash of the names: equal for the same names, and all but surely different for others.
    std::uint64_t fingerprint() const;

private:
    struct Entry {
        std::uint32_t offset;
        unsigned char type;  // d_type
    };

    DIR* m_dir = nullptr;
    std::string m_names;  // each name followed by a NUL
    std::vector<Entry> m_entries;
};

// `dir` and `name` with one '/' between them.
std::string joinPath(const std::string& dir, const char* name);

}  // namespace outlook::directory
