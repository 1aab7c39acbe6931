#include "directory/directory_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "directory/ascii_text.h"
#include "directory/directory_folder.h"
#include "directory/disk_snapshot.h"
#include "directory/file_bytes.h"
#include "directory/text_decoding.h"
#include "directory/vcard_cards.h"

namespace outlook::directory {

namespace {

class DirectoryStore final : public store::Store {
public:
    DirectoryStore(std::unique_ptr<DirectoryFolder> root, DiskSnapshot snapshot)
        : m_root(std::move(root)),
          m_snapshot(std::move(snapshot)),
          m_contacts(findContactsFolder(*m_root)) {}

    const store::Folder& root() const override { return *m_root; }

    const store::Folder& defaultContactsFolder() const override {
        if (m_contacts == nullptr) {
            throw store::StoreError("The store \"" + m_root->name() +
                                    "\" has no contacts folder (a folder holding .vcf files)");
        }
        return *m_contacts;
    }

    bool changedOnDisk() const override { return m_snapshot.changed(); }

private:
    static const DirectoryFolder* findContactsFolder(const DirectoryFolder& folder) {
        for (std::size_t i = 0; i < folder.folderCount(); ++i) {
            const DirectoryFolder& child = folder.subfolder(i);
            if (child.holdsCards()) return &child;
            if (const DirectoryFolder* found = findContactsFolder(child)) return found;
        }
        return nullptr;
    }

    std::unique_ptr<DirectoryFolder> m_root;
    DiskSnapshot m_snapshot;
    const DirectoryFolder* m_contacts;
};

bool isHidden(std::string_view name) {
    return !name.empty() && name.front() == '.';
}

// "x.EML" counts, ".eml" alone is hidden anyway.
bool isItemFile(std::string_view name, std::string_view extension) {
    return name.size() > extension.size() && endsWithIgnoringCase(name, extension);
}

bool statPath(const std::filesystem::path& path, struct stat& info) {
    return ::stat(path.c_str(), &info) == 0;
}

// Walks the tree once, filling the folders and the snapshot together.
class Scanner {
public:
    explicit Scanner(DiskSnapshot& snapshot) : m_snapshot(snapshot) {}

    // Returns 0, or the errno when `dir` cannot be listed; the folder then stays empty.
    int scan(const std::filesystem::path& dir, const struct stat& info, DirectoryFolder& folder) {
        // A symbolic link back up the tree must not make the walk endless.
        if (!m_visited.insert({info.st_dev, info.st_ino}).second) return 0;
        std::vector<std::string> names;
        const int error = listDirectory(dir, names);
        m_snapshot.addDirectory(dir, info, names);
        if (error != 0) return error;
        if (isMaildir(dir, names)) {
            scanMaildir(dir, folder);
            return 0;
        }
        for (const std::string& name : names) {
            if (isHidden(name)) continue;
            const std::filesystem::path path = dir / name;
            struct stat entry {};
            if (!statPath(path, entry)) continue;
            if (S_ISDIR(entry.st_mode)) {
                scan(path, entry, folder.addFolder(decodeToUtf8(name)));
            } else if (S_ISREG(entry.st_mode) && isItemFile(name, ".eml")) {
                m_snapshot.addFile(path, entry);
                folder.addMessage(path);
            } else if (S_ISREG(entry.st_mode) && isItemFile(name, ".vcf")) {
                m_snapshot.addFile(path, entry);
                addCardFile(path, folder);
            }
        }
        return 0;
    }

private:
    static bool isMaildir(const std::filesystem::path& dir, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            struct stat info {};
            if ((name == "cur" || name == "new") && statPath(dir / name, info) &&
                S_ISDIR(info.st_mode)) {
                return true;
            }
        }
        return false;
    }

    void scanMaildir(const std::filesystem::path& dir, DirectoryFolder& folder) {
        for (const char* part : {"cur", "new"}) {
            const std::filesystem::path sub = dir / part;
            struct stat info {};
            if (!statPath(sub, info) || !S_ISDIR(info.st_mode)) continue;
            std::vector<std::string> names;
            const int error = listDirectory(sub, names);
            m_snapshot.addDirectory(sub, info, names);
            if (error != 0) continue;
            for (const std::string& name : names) {
                if (isHidden(name)) continue;
                const std::filesystem::path path = sub / name;
                struct stat entry {};
                if (!statPath(path, entry) || !S_ISREG(entry.st_mode)) continue;
                m_snapshot.addFile(path, entry);
                folder.addMessage(path);
            }
        }
    }

    static void addCardFile(const std::filesystem::path& path, DirectoryFolder& folder) {
        std::string bytes;
        try {
            bytes = readFileBytes(path);
        } catch (const store::StoreError&) {
            folder.addUnreadableCardFile(path);
            return;
        }
        folder.addCards(path, findCards(bytes));
    }

    DiskSnapshot& m_snapshot;
    std::set<std::pair<dev_t, ino_t>> m_visited;
};

std::filesystem::path absoluteDirectory(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(dir, error).lexically_normal();
    if (error) path = dir.lexically_normal();
    if (path.filename().empty() && path.has_parent_path() && path != path.root_path()) {
        path = path.parent_path();  // "store/" names its last component, not ""
    }
    return path;
}

}  // namespace

std::shared_ptr<const store::Store> openDirectoryStore(const std::filesystem::path& dir) {
    const std::filesystem::path path = absoluteDirectory(dir);
    const std::string shown = pathForDisplay(path);
    struct stat info {};
    if (!statPath(path, info)) {
        throw store::StoreError("Cannot open the store directory " + shown + ": " +
                                std::generic_category().message(errno));
    }
    if (!S_ISDIR(info.st_mode)) {
        throw store::StoreError("Cannot open the store directory " + shown +
                                ": it is not a directory");
    }
    DiskSnapshot snapshot;
    auto root = std::make_unique<DirectoryFolder>(decodeToUtf8(path.filename().native()));
    Scanner scanner(snapshot);
    if (const int error = scanner.scan(path, info, *root)) {
        throw store::StoreError("Cannot open the store directory " + shown + ": " +
                                std::generic_category().message(error));
    }
    return std::make_shared<DirectoryStore>(std::move(root), std::move(snapshot));
}

}  // namespace outlook::directory
