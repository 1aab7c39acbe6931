#include "directory/directory_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "directory/directory_folder.h"
#include "directory/directory_listing.h"
#include "directory/file_bytes.h"
#include "directory/file_index.h"
#include "directory/text_decoding.h"
#include "directory/vcard_cards.h"
#include "store/store_texts.h"
#include "text/ascii_text.h"

namespace outlook::directory {

namespace {

// How many item files of a folder are opened to see whether it holds contacts: a folder of
// contacts saved from Outlook holds little else, and a folder of many thousand e-mails must not
// be read whole to find that it holds none.
constexpr std::size_t kContactScanLimit = 32;

class DirectoryStore final : public store::Store {
public:
    DirectoryStore(std::string shownPath, std::unique_ptr<FileIndex> files,
                   std::unique_ptr<DirectoryFolder> root)
        : m_shownPath(std::move(shownPath)), m_files(std::move(files)), m_root(std::move(root)) {}

    const store::Folder& root() const override { return *m_root; }

    const store::Folder& defaultContactsFolder() const override {
        // Only when first asked for, since finding contacts among item files opens them.
        std::call_once(m_contactsFound, [this] { m_contacts = findContactsFolder(*m_root); });
        if (m_contacts == nullptr) {
            throw store::StoreError(store::noContactsFolderText(
                m_root->name(), "carpeta de almacén " + m_shownPath +
                                    ", sin ninguna carpeta con archivos .vcf ni contactos .msg"));
        }
        return *m_contacts;
    }

    bool changedOnDisk() const override { return m_files->changed(); }

private:
    static const DirectoryFolder* findContactsFolder(const DirectoryFolder& folder) {
        for (std::size_t i = 0; i < folder.folderCount(); ++i) {
            const DirectoryFolder& child = folder.subfolder(i);
            if (child.holdsCards() || child.holdsContactItemFiles(kContactScanLimit)) {
                return &child;
            }
            if (const DirectoryFolder* found = findContactsFolder(child)) return found;
        }
        return nullptr;
    }

    std::string m_shownPath;  // the directory as descriptions name it
    // The folders refer to the index, so it goes last.
    std::unique_ptr<FileIndex> m_files;
    std::unique_ptr<DirectoryFolder> m_root;
    mutable std::once_flag m_contactsFound;
    mutable const DirectoryFolder* m_contacts = nullptr;
};

bool isHidden(std::string_view name) {
    return !name.empty() && name.front() == '.';
}

// "x.EML" counts, ".eml" alone is hidden anyway.
bool isItemFile(std::string_view name, std::string_view extension) {
    return name.size() > extension.size() && text::endsWithIgnoringCase(name, extension);
}

bool statPath(const std::string& path, struct stat& info) {
    return ::stat(path.c_str(), &info) == 0;
}

// Walks the tree once, filling the folders and the file index together. A directory's own
// files are indexed before its subdirectories are entered, so that every folder's files are
// one run of the index. Only the files that are items are stat()ed, through the listing's open
// directory; readdir's file types tell the rest apart.
class Scanner {
public:
    explicit Scanner(FileIndex& files) : m_files(files) {}

    // Returns 0, or the errno when `dir` cannot be listed; the folder then stays empty.
    int scan(const std::string& dir, const struct stat& info, DirectoryFolder& folder) {
        // A symbolic link back up the tree must not make the walk endless.
        if (!m_visited.insert({info.st_dev, info.st_ino}).second) return 0;
        std::vector<std::pair<std::string, struct stat>> subdirectories;
        {
            DirectoryListing listing;
            const bool watched = m_files.watch(dir);
            const int error = listing.read(dir);
            m_files.addDirectory(dir, info, error == 0 ? &listing : nullptr, watched);
            if (error != 0) return error;
            if (isMaildir(listing)) {
                listing.close();
                scanMaildir(dir, folder);
                return 0;
            }
            for (std::size_t i = 0; i < listing.size(); ++i) {
                const char* name = listing.name(i);
                if (isHidden(name)) continue;
                const bool message = isItemFile(name, ".eml");
                const bool itemFile = isItemFile(name, ".msg");
                const bool cards = isItemFile(name, ".vcf");
                if (!message && !itemFile && !cards && !listing.mayBeDirectory(i)) continue;
                struct stat entry {};
                if (!listing.statAt(i, entry)) continue;
                if (S_ISDIR(entry.st_mode)) {
                    subdirectories.emplace_back(name, entry);
                } else if (S_ISREG(entry.st_mode) && message) {
                    folder.addMessage(m_files.addFile(name, entry, listing.mayBeSymbolicLink(i)));
                } else if (S_ISREG(entry.st_mode) && itemFile) {
                    folder.addItemFile(m_files.addFile(name, entry, listing.mayBeSymbolicLink(i)));
                } else if (S_ISREG(entry.st_mode) && cards) {
                    addCardFile(joinPath(dir, name),
                                m_files.addFile(name, entry, listing.mayBeSymbolicLink(i)), folder);
                }
            }
        }
        for (const auto& [name, entry] : subdirectories) {
            scan(joinPath(dir, name.c_str()), entry, folder.addFolder(decodeToUtf8(name)));
        }
        return 0;
    }

private:
    static bool isMaildir(const DirectoryListing& listing) {
        for (std::size_t i = 0; i < listing.size(); ++i) {
            const std::string_view name = listing.name(i);
            struct stat info {};
            if ((name == "cur" || name == "new") && listing.mayBeDirectory(i) &&
                listing.statAt(i, info) && S_ISDIR(info.st_mode)) {
                return true;
            }
        }
        return false;
    }

    void scanMaildir(const std::string& dir, DirectoryFolder& folder) {
        for (const char* part : {"cur", "new"}) {
            const std::string sub = joinPath(dir, part);
            struct stat info {};
            if (!statPath(sub, info) || !S_ISDIR(info.st_mode)) continue;
            DirectoryListing listing;
            const bool watched = m_files.watch(sub);
            const int error = listing.read(sub);
            m_files.addDirectory(sub, info, error == 0 ? &listing : nullptr, watched);
            if (error != 0) continue;
            for (std::size_t i = 0; i < listing.size(); ++i) {
                const char* name = listing.name(i);
                struct stat entry {};
                if (isHidden(name) || !listing.statAt(i, entry) || !S_ISREG(entry.st_mode)) {
                    continue;
                }
                folder.addMessage(m_files.addFile(name, entry, listing.mayBeSymbolicLink(i)));
            }
        }
    }

    static void addCardFile(const std::string& path, std::uint32_t file, DirectoryFolder& folder) {
        std::string bytes;
        try {
            bytes = readFileBytes(path);
        } catch (const store::StoreError&) {
            folder.addUnreadableCardFile(file);
            return;
        }
        folder.addCards(file, findCards(bytes));
    }

    FileIndex& m_files;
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

constexpr const char* kCannotOpen = "No se puede abrir la carpeta de almacén ";

}  // namespace

std::shared_ptr<const store::Store> openDirectoryStore(const std::filesystem::path& dir) {
    const std::filesystem::path path = absoluteDirectory(dir);
    const std::string shown = pathForDisplay(path);
    struct stat info {};
    if (!statPath(path.native(), info)) {
        throw store::StoreError(kCannotOpen + shown + ": " + store::systemErrorText(errno));
    }
    if (!S_ISDIR(info.st_mode)) {
        throw store::StoreError(kCannotOpen + shown + ": no es una carpeta");
    }
    auto files = std::make_unique<FileIndex>();
    auto root = std::make_unique<DirectoryFolder>(decodeToUtf8(path.filename().native()), *files);
    Scanner scanner(*files);
    if (const int error = scanner.scan(path.native(), info, *root)) {
        throw store::StoreError(kCannotOpen + shown + ": " + store::systemErrorText(error));
    }
    files->finish();
    root->finish();
    return std::make_shared<DirectoryStore>(shown, std::move(files), std::move(root));
}

}  // namespace outlook::directory
