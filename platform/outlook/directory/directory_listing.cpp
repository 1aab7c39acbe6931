/*
 * Reads a directory in one pass into a single buffer of names plus small entries that point into
 * it by offset, then sorts only the entries. Names and types remain usable after close(), while
 * statAt() needs the directory still open. A new read() closes the old directory and replaces its
 * listing.
 */
#include "directory/directory_listing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace outlook::directory {

DirectoryListing::~DirectoryListing() {
    close();
}

int DirectoryListing::read(const std::string& dir) {
    close();
    m_names.clear();
    m_entries.clear();
    m_dir = ::opendir(dir.c_str());
    if (m_dir == nullptr) return errno;
    while (const dirent* entry = ::readdir(m_dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // An offset survives the buffer's reallocation, where a pointer would not. Names "a" and
        // "bc" get offsets 0 and 2.
        m_entries.push_back(Entry{static_cast<std::uint32_t>(m_names.size()), entry->d_type});
        m_names.append(name);
        m_names.push_back('\0');
    }
    // strcmp compares as unsigned char, which is byte order.
    const char* names = m_names.data();
    std::sort(m_entries.begin(), m_entries.end(), [names](const Entry& a, const Entry& b) {
        return std::strcmp(names + a.offset, names + b.offset) < 0;
    });
    return 0;
}

void DirectoryListing::close() {
    if (m_dir != nullptr) ::closedir(m_dir);
    // Makes a second close(), such as the destructor's, do nothing.
    m_dir = nullptr;
}

bool DirectoryListing::mayBeDirectory(std::size_t index) const {
    const unsigned char type = m_entries[index].type;
    return type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN;
}

bool DirectoryListing::mayBeSymbolicLink(std::size_t index) const {
    const unsigned char type = m_entries[index].type;
    return type == DT_LNK || type == DT_UNKNOWN;
}

bool DirectoryListing::statAt(std::size_t index, struct stat& info) const {
    // Resolving the name against the open directory avoids walking the full path again for each
    // entry.
    return m_dir != nullptr && ::fstatat(::dirfd(m_dir), name(index), &info, 0) == 0;
}

std::uint64_t DirectoryListing::fingerprint() const {
    // FNV-1a over the sorted names, each with its NUL, so that "ab" differs from "a", "b".
    std::uint64_t hash = 0xcbf29ce484222325;
    // The hash depends on order, so it relies on the sort in read() to give the same result
    // whatever order readdir used.
    for (const Entry& entry : m_entries) {
        for (const char* c = m_names.data() + entry.offset;; ++c) {
            hash = (hash ^ static_cast<unsigned char>(*c)) * 0x100000001b3;
            if (*c == '\0') break;
        }
    }
    return hash;
}

std::string joinPath(const std::string& dir, const char* name) {
    std::string path = dir;
    // A directory of "/" already ends in the separator, so "/" and "mail" give "/mail".
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path.append(name);
}

}  // namespace outlook::directory
