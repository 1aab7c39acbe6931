#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace outlook::directory {

class DirectoryListing;

// The directories and item files of a store as found when it opened: where each file lies, and
// enough of what each looked like to tell later whether anything was added, removed or changed.
//
// A store keeps its index for as long as the process runs, so it is compact: the files' names
// lie in one buffer, each file costs a name offset and a stamp beside its name's bytes, and a
// file's directory is found from the runs of files that each directory holds.
//
// A directory's mtime moves when an entry is added, removed or renamed, but only as finely as
// the kernel's clock tick: a change in the same tick as the scan leaves the mtime as it was. So
// a directory whose mtime was close to the time of opening also keeps a fingerprint of its
// names, and a check lists it again when its mtime has not moved. A file's content changes
// leave its directory alone, so every file is checked on its own: one stat() per file.
class FileIndex {
public:
    // Starts the clock against which mtimes count as too recent to trust.
    FileIndex();

    // Starts a directory, whose files are those added until the next directory starts. `seen`
    // must come from a stat() taken before the directory was listed into `listing`; without a
    // listing the directory could not be read.
    void addDirectory(std::string dir, const struct stat& seen, const DirectoryListing* listing);
    // Adds a file of the directory started last; returns its number, counted from 0.
    std::uint32_t addFile(std::string_view name, const struct stat& seen);
    // Gives back what growing the index left unused, once the scan is over.
    void finish();

    std::filesystem::path filePath(std::uint32_t file) const;

    bool changed() const;

private:
    struct Directory {
        std::string path;
        std::int64_t mtimeNs = 0;
        std::uint64_t names = 0;  // fingerprint of the listing, for recent mtimes only
        std::uint32_t firstFile = 0;
    };

    bool isRecent(std::int64_t mtimeNs) const { return mtimeNs >= m_recentFromNs; }
    bool directoryChanged(const Directory& directory) const;
    bool filesChanged(std::size_t directory) const;

    std::vector<Directory> m_directories;
    std::string m_names;  // each file's name followed by a NUL
    std::vector<std::uint32_t> m_nameOffsets;
    std::vector<std::uint64_t> m_stamps;
    std::int64_t m_recentFromNs = 0;
};

}  // namespace outlook::directory
