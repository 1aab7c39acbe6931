#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace outlook::directory {

// What the store's directories and files looked like when it opened, to tell later whether
// anything was added, removed or changed. Checking costs one stat() per recorded path.
//
// A directory's mtime moves when an entry is added, removed or renamed, but only as finely as
// the kernel's clock tick: a change in the same tick as the scan leaves the mtime as it was. So
// a directory whose mtime was close to the time of opening also keeps the names it held, and a
// check lists it again when its mtime has not moved.
class DiskSnapshot {
public:
    // Starts the clock against which mtimes count as too recent to trust.
    DiskSnapshot();

    // `seen` must come from a stat() taken before the directory was listed into `names`.
    void addDirectory(std::filesystem::path dir, const struct stat& seen,
                      std::vector<std::string> names);
    void addFile(std::filesystem::path file, const struct stat& seen);

    bool changed() const;

private:
    struct Entry {
        std::filesystem::path path;
        std::int64_t mtimeNs = 0;
        std::int64_t size = 0;
        bool directory = false;
        std::vector<std::string> names;  // sorted; kept only for directories with a recent mtime
    };

    bool isRecent(std::int64_t mtimeNs) const { return mtimeNs >= m_recentFromNs; }

    std::vector<Entry> m_entries;
    std::int64_t m_recentFromNs = 0;
};

// Every entry of a directory but "." and "..", sorted byte-wise. Returns 0, or the errno of the
// failure when the directory cannot be listed.
int listDirectory(const std::filesystem::path& dir, std::vector<std::string>& names);

}  // namespace outlook::directory
