#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "posix/file_descriptor.h"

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
//
// Checking that way costs a stat() per file at every connection, about half a second for
// 200,000 files, during which the window cannot paint. So where it can, the index has the kernel
// report changes instead (inotify, a watch per directory, set before the directory is listed):
// a check then reads whether anything was reported and stat()s nothing. A directory falls back
// to the stat() check where a watch would miss changes or cannot be had: on file systems other
// than local disks and memory (a network file system reports only this machine's changes), for
// files reached through a symbolic link or with other hard links (a change through another
// name is reported to that name's directory), and when the kernel refuses more watches. What a
// watch still misses is a hard link made elsewhere after opening and a write through it (and
// writes through a shared memory map); a message is read afresh at every fetch anyway, and a
// card whose bytes moved says so when it is fetched.
class FileIndex {
public:
    // Starts the clock against which mtimes count as too recent to trust.
    FileIndex();
    FileIndex(const FileIndex&) = delete;
    FileIndex& operator=(const FileIndex&) = delete;

    // Has changes to the directory's entries reported from now on, before it is listed; false
    // where they cannot be reported, or would not all be.
    bool watch(const std::string& dir);
    // Starts a directory, whose files are those added until the next directory starts. `seen`
    // must come from a stat() taken before the directory was listed into `listing`; without a
    // listing the directory could not be read. `watched` is what watch() said of it.
    void addDirectory(std::string dir, const struct stat& seen, const DirectoryListing* listing,
                      bool watched);
    // Adds a file of the directory started last; returns its number, counted from 0.
    // `throughLink` says that the name may be a symbolic link to the file.
    std::uint32_t addFile(std::string_view name, const struct stat& seen, bool throughLink);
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
        bool watched = false;  // changes are reported; nothing of it is stat()ed at a check
    };

    bool isRecent(std::int64_t mtimeNs) const { return mtimeNs >= m_recentFromNs; }
    bool directoryChanged(const Directory& directory) const;
    bool filesChanged(std::size_t directory) const;
    bool changeReported() const;

    std::vector<Directory> m_directories;
    std::string m_names;  // each file's name followed by a NUL
    std::vector<std::uint32_t> m_nameOffsets;
    std::vector<std::uint64_t> m_stamps;
    std::int64_t m_recentFromNs = 0;
    posix::FileDescriptor m_notify;  // inotify's, or none
    mutable bool m_changeReported = false;
};

}  // namespace outlook::directory
