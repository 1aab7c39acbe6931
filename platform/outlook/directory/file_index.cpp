#include "directory/file_index.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>

#include "directory/directory_listing.h"
#include "directory/text_decoding.h"
#include "store/store.h"

namespace outlook::directory {

namespace {

// Wider than any clock tick, and than the two seconds of file systems with coarse timestamps.
constexpr std::int64_t kRecentMarginNs = 3'000'000'000;

std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::uint64_t mixed(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9;
    x ^= x >> 27;
    x *= 0x94d049bb133111eb;
    return x ^ (x >> 31);
}

// A file's mtime, size and kind in one word: any change to them gives another word, but for a
// 2^-64 chance, at half the memory of keeping them apart.
std::uint64_t stamp(const struct stat& info) {
    const std::uint64_t kind = S_ISDIR(info.st_mode) ? 1 : 0;
    return mixed(mixed(static_cast<std::uint64_t>(nanoseconds(info.st_mtim))) ^
                 mixed(static_cast<std::uint64_t>(info.st_size) * 2 + kind));
}

// Everything that changes what a check compares: entries added, removed or renamed, a file
// written, truncated or touched, the directory itself removed or moved. Reading is not among
// them, so the store's own reading reports nothing.
constexpr std::uint32_t kWatchedEvents = IN_ATTRIB | IN_MODIFY | IN_CREATE | IN_DELETE |
                                         IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                         IN_MOVE_SELF;

// File systems on which the kernel itself makes every change, so that a watch sees them all.
bool reportsEveryChange(const std::string& dir) {
    struct statfs info {};
    if (::statfs(dir.c_str(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case RAMFS_MAGIC:
            return true;
        default:
            return false;
    }
}

}  // namespace

FileIndex::FileIndex() : m_notify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    m_recentFromNs = nanoseconds(now) - kRecentMarginNs;
}

bool FileIndex::watch(const std::string& dir) {
    if (!m_notify.isOpen() || !reportsEveryChange(dir)) return false;
    return ::inotify_add_watch(m_notify.get(), dir.c_str(), kWatchedEvents) >= 0;
}

void FileIndex::addDirectory(std::string dir, const struct stat& seen,
                             const DirectoryListing* listing, bool watched) {
    Directory directory{std::move(dir), nanoseconds(seen.st_mtim), 0,
                        static_cast<std::uint32_t>(m_stamps.size()), watched && listing};
    if (listing != nullptr && isRecent(directory.mtimeNs)) directory.names = listing->fingerprint();
    m_directories.push_back(std::move(directory));
}

std::uint32_t FileIndex::addFile(std::string_view name, const struct stat& seen, bool throughLink) {
    if (m_stamps.size() >= std::numeric_limits<std::uint32_t>::max() ||
        m_names.size() + name.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw store::StoreError("La carpeta de almacén " +
                                pathForDisplay(m_directories.front().path) +
                                " tiene más archivos de los que un almacén puede indexar");
    }
    m_nameOffsets.push_back(static_cast<std::uint32_t>(m_names.size()));
    m_names.append(name);
    m_names.push_back('\0');
    m_stamps.push_back(stamp(seen));
    if (throughLink || seen.st_nlink > 1) m_directories.back().watched = false;
    return static_cast<std::uint32_t>(m_stamps.size() - 1);
}

void FileIndex::finish() {
    m_directories.shrink_to_fit();
    m_names.shrink_to_fit();
    m_nameOffsets.shrink_to_fit();
    m_stamps.shrink_to_fit();
}

std::filesystem::path FileIndex::filePath(std::uint32_t file) const {
    // The last directory whose run starts at or before the file; empty runs come before the
    // run that holds it.
    const auto after = std::upper_bound(
        m_directories.begin(), m_directories.end(), file,
        [](std::uint32_t f, const Directory& directory) { return f < directory.firstFile; });
    return joinPath(std::prev(after)->path, m_names.data() + m_nameOffsets[file]);
}

bool FileIndex::changed() const {
    if (changeReported()) return true;
    // Directories first: they are few and tell most changes.
    for (const Directory& directory : m_directories) {
        if (!directory.watched && directoryChanged(directory)) return true;
    }
    for (std::size_t i = 0; i < m_directories.size(); ++i) {
        if (!m_directories[i].watched && filesChanged(i)) return true;
    }
    return false;
}

bool FileIndex::directoryChanged(const Directory& directory) const {
    struct stat now {};
    if (::stat(directory.path.c_str(), &now) != 0) return true;
    if (!S_ISDIR(now.st_mode) || nanoseconds(now.st_mtim) != directory.mtimeNs) return true;
    if (!isRecent(directory.mtimeNs)) return false;
    DirectoryListing listing;
    return listing.read(directory.path) != 0 || listing.fingerprint() != directory.names;
}

bool FileIndex::filesChanged(std::size_t directory) const {
    const std::uint32_t first = m_directories[directory].firstFile;
    const std::uint32_t end = directory + 1 < m_directories.size()
                                  ? m_directories[directory + 1].firstFile
                                  : static_cast<std::uint32_t>(m_stamps.size());
    if (first == end) return false;
    // Enough of the directory to stat() its entries by name, without looking its path up each time.
    const posix::FileDescriptor open(
        ::open(m_directories[directory].path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!open.isOpen()) return true;
    for (std::uint32_t file = first; file < end; ++file) {
        struct stat now {};
        if (::fstatat(open.get(), m_names.data() + m_nameOffsets[file], &now, 0) != 0) return true;
        if (stamp(now) != m_stamps[file]) return true;
    }
    return false;
}

bool FileIndex::changeReported() const {
    if (m_changeReported || !m_notify.isOpen()) return m_changeReported;
    alignas(struct inotify_event) char events[64 * (sizeof(struct inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t got = ::read(m_notify.get(), events, sizeof events);
        if (got < 0 && errno == EINTR) continue;
        // A descriptor that cannot be read may have lost what it would have said.
        if (got <= 0) return m_changeReported = got < 0 && errno != EAGAIN;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            // Writing to a hidden file changes no item (hidden names are never items); adding
            // or removing one changes the listing, as it changes the directory's mtime.
            const bool hidden = event->len > 0 && event->name[0] == '.';
            if (!hidden || (event->mask & (IN_ATTRIB | IN_MODIFY)) == 0) {
                return m_changeReported = true;
            }
        }
    }
}

}  // namespace outlook::directory
