#include "profile_tool/data_file_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "posix/file_descriptor.h"
#include "profile/store_opening.h"

namespace outlook::profile_tool {

namespace {

// Not files: what the kernel shows of itself, where reading can block or never end.
constexpr std::string_view kNeverEntered[] = {"/proc", "/sys", "/dev"};

using FileId = std::pair<dev_t, ino_t>;

std::string joined(const std::string& folder, const char* name) {
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// A folder's entries as they are read; closes the folder.
class FolderReader {
public:
    explicit FolderReader(posix::FileDescriptor folder)
        : m_fd(folder.get()), m_dir(::fdopendir(m_fd)) {
        // From here on the DIR owns it, and closedir closes it.
        if (m_dir) folder.release();
    }
    ~FolderReader() {
        if (m_dir) ::closedir(m_dir);
    }
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    bool opened() const { return m_dir != nullptr; }
    int fd() const { return m_fd; }
    // The next entry, or null at the end or on an error (failed() tells which).
    const dirent* next() {
        errno = 0;
        const dirent* entry = ::readdir(m_dir);
        m_failed = !entry && errno != 0;
        return entry;
    }
    bool failed() const { return m_failed; }

private:
    int m_fd;
    DIR* m_dir;
    bool m_failed = false;
};

// A folder that went away or turned into something else while the search went is not one that
// could not be read.
bool isGone(int error) {
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

class Search {
public:
    Search(const SearchEvents& events, std::stop_token stop)
        : m_events(events), m_stop(std::move(stop)) {}

    void place(const SearchPlace& place) {
        std::string root = std::filesystem::absolute(place.root).lexically_normal().string();
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        if (place.root.filename() != "*") {
            walk(std::move(root), place.depth, true);
            return;
        }
        const std::string parent = std::filesystem::path(root).parent_path().string();
        for (const std::string& name : subfolders(parent)) {
            if (stopped()) return;
            walk(joined(parent, name.c_str()), place.depth, true);
        }
    }

    bool stopped() const { return m_stop.stop_requested(); }
    std::size_t unreadable() const { return m_unreadable; }

private:
    struct Pending {
        std::string folder;
        int depthLeft;
    };

    void walk(std::string root, int depth, bool followRoot) {
        std::vector<Pending> pending{{std::move(root), depth}};
        while (!pending.empty() && !stopped()) {
            Pending at = std::move(pending.back());
            pending.pop_back();
            std::vector<std::string> folders = enter(at.folder, followRoot);
            followRoot = false;
            // Pushed last to first, so that the first is searched next.
            for (auto name = folders.rbegin(); name != folders.rend(); ++name) {
                const int left = isWindowsLayoutFolder(*name) ? at.depthLeft : at.depthLeft - 1;
                if (left >= 0) pending.push_back({joined(at.folder, name->c_str()), left});
            }
        }
    }

    // Opens a folder to be searched once; its data files are reported and its subfolders given
    // back by name, sorted. The root of a place may be a link, as a home folder may be.
    posix::FileDescriptor openFolder(const std::string& folder, bool followLink) {
        if (std::find(std::begin(kNeverEntered), std::end(kNeverEntered), folder) !=
            std::end(kNeverEntered)) {
            return {};
        }
        posix::FileDescriptor fd(::open(
            folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
        if (!fd.isOpen() && !isGone(errno)) ++m_unreadable;
        return fd;
    }

    std::vector<std::string> enter(const std::string& folder, bool followLink) {
        posix::FileDescriptor fd = openFolder(folder, followLink);
        if (!fd.isOpen()) return {};
        struct stat status {};
        if (::fstat(fd.get(), &status) != 0 ||
            !m_folders.insert({status.st_dev, status.st_ino}).second) {
            return {};
        }
        if (m_events.entering) m_events.entering(folder, m_unreadable);
        FolderReader reader(std::move(fd));
        if (!reader.opened()) {
            ++m_unreadable;
            return {};
        }
        std::vector<std::string> folders;
        std::vector<std::string> dataFiles;
        while (const dirent* entry = reader.next()) {
            if (stopped()) return {};
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat entryStatus {};
                if (::fstatat(reader.fd(), entry->d_name, &entryStatus, AT_SYMLINK_NOFOLLOW) != 0) {
                    continue;
                }
                type = S_ISDIR(entryStatus.st_mode)   ? DT_DIR
                       : S_ISREG(entryStatus.st_mode) ? DT_REG
                                                      : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                folders.emplace_back(name);
            } else if (type == DT_REG && profile::isDataFileName(entry->d_name)) {
                dataFiles.emplace_back(name);
            }
        }
        if (reader.failed()) ++m_unreadable;
        // By name, so that a search finds the same files in the same order each time.
        std::sort(dataFiles.begin(), dataFiles.end());
        for (const std::string& name : dataFiles) {
            if (stopped()) return {};
            look(reader.fd(), folder, name.c_str());
        }
        std::sort(folders.begin(), folders.end());
        return folders;
    }

    // The folders of a folder whose subfolders are places of their own, none of them a link.
    std::vector<std::string> subfolders(const std::string& folder) {
        posix::FileDescriptor fd = openFolder(folder, true);
        if (!fd.isOpen()) return {};
        FolderReader reader(std::move(fd));
        std::vector<std::string> folders;
        while (reader.opened() && !stopped()) {
            const dirent* entry = reader.next();
            if (!entry) break;
            const std::string_view name = entry->d_name;
            struct stat status {};
            if (name != "." && name != ".." &&
                ::fstatat(reader.fd(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISDIR(status.st_mode)) {
                folders.emplace_back(name);
            }
        }
        if (!reader.opened() || reader.failed()) ++m_unreadable;
        std::sort(folders.begin(), folders.end());
        return folders;
    }

    // Reads the header of a file named as a data file. Opening never blocks: a named pipe or a
    // device put in a link's place since the folder was listed is refused by its type.
    void look(int folderFd, const std::string& folder, const char* name) {
        const posix::FileDescriptor file(
            ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!file.isOpen()) return;
        struct stat status {};
        if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
        char header[kDataFileKindBytes];
        if (::pread(file.get(), header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) {
            return;
        }
        const auto kind = dataFileKind(std::string_view(header, sizeof header));
        if (!kind || !m_files.insert({status.st_dev, status.st_ino}).second) return;
        if (m_events.found) {
            m_events.found(
                {joined(folder, name), static_cast<std::uintmax_t>(status.st_size), *kind});
        }
    }

    const SearchEvents& m_events;
    std::stop_token m_stop;
    std::size_t m_unreadable = 0;
    std::set<FileId> m_folders;
    std::set<FileId> m_files;
};

}  // namespace

SearchOutcome searchDataFiles(const std::vector<SearchPlace>& places, const SearchEvents& events,
                              std::stop_token stop) {
    Search search(events, std::move(stop));
    for (const SearchPlace& place : places) {
        if (search.stopped()) break;
        search.place(place);
    }
    return {search.unreadable(), search.stopped()};
}

}  // namespace outlook::profile_tool
