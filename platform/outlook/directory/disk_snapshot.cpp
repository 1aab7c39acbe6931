/*
 * Records the mtime of directories and the mtime and size of files, then stat()s the same paths
 * again to tell whether anything differs. The constructor fixes the cutoff that recording and
 * checking both compare directory mtimes with, so the object has to exist before the scan starts.
 */
#include "directory/disk_snapshot.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>

namespace outlook::directory {

namespace {

// Wider than any clock tick, and than the two seconds of file systems with coarse timestamps.
constexpr std::int64_t kRecentMarginNs = 3'000'000'000;

std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

int listDirectory(const std::filesystem::path& dir, std::vector<std::string>& names) {
    names.clear();
    const std::unique_ptr<DIR, CloseDir> handle(::opendir(dir.c_str()));
    if (!handle) return errno;
    while (const dirent* entry = ::readdir(handle.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    // std::string compares its chars as unsigned char, which is byte order.
    std::sort(names.begin(), names.end());
    return 0;
}

DiskSnapshot::DiskSnapshot() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Made at second 100, the snapshot has its cutoff at 97: a directory with an mtime of 97 or
    // later keeps its names.
    m_recentFromNs = nanoseconds(now) - kRecentMarginNs;
}

void DiskSnapshot::addDirectory(std::filesystem::path dir, const struct stat& seen,
                                std::vector<std::string> names) {
    Entry entry{std::move(dir), nanoseconds(seen.st_mtim), 0, true, {}};
    // An older directory drops its names here; changed() applies the same test with the same
    // cutoff, so it never compares that empty list.
    if (isRecent(entry.mtimeNs)) entry.names = std::move(names);
    m_entries.push_back(std::move(entry));
}

void DiskSnapshot::addFile(std::filesystem::path file, const struct stat& seen) {
    m_entries.push_back(Entry{std::move(file),
                              nanoseconds(seen.st_mtim),
                              static_cast<std::int64_t>(seen.st_size),
                              false,
                              {}});
}

bool DiskSnapshot::changed() const {
    std::vector<std::string> names;
    for (const Entry& entry : m_entries) {
        struct stat now {};
        // A path that cannot be stat()ed, for whatever reason, counts as changed.
        if (::stat(entry.path.c_str(), &now) != 0) return true;
        if (S_ISDIR(now.st_mode) != entry.directory) return true;
        if (nanoseconds(now.st_mtim) != entry.mtimeNs) return true;
        if (!entry.directory && now.st_size != entry.size) return true;
        if (entry.directory && isRecent(entry.mtimeNs)) {
            // listDirectory clears `names` first, so one vector serves all directories. The
            // recorded names must be in its byte order, or an untouched directory would compare as
            // changed.
            if (listDirectory(entry.path, names) != 0 || names != entry.names) return true;
        }
    }
    return false;
}

}  // namespace outlook::directory
