#include "pst/pst_store.h"

#include <system_error>

#include "pst/file_error.h"
#include "pst/file_header.h"
#include "pst/folder_tree.h"
#include "pst/item_properties.h"
#include "pst/password_gate.h"
#include "pst/property_tags.h"
#include "store/store_texts.h"
#include "text/ascii_text.h"

namespace outlook::pst {

namespace {

// Where Outlook puts the IPM subtree when the message store does not say.
constexpr std::uint32_t kUsualIpmSubtreeId = 0x8022;
// An entry id of a folder in a PST: 4 flag bytes, the store's 16-byte provider UID, a node id.
constexpr std::size_t kEntryIdLength = 24;
constexpr std::size_t kUidOffset = 4;
constexpr std::size_t kUidLength = 16;
constexpr std::size_t kNodeIdOffset = 20;
// Items looked at per folder when no folder is marked as the contacts folder.
constexpr std::size_t kContactScanLimit = 32;

struct EntryId {
    std::string uid;
    std::uint32_t nodeId = 0;
};

std::optional<EntryId> parseEntryId(const std::optional<std::string>& bytes) {
    if (!bytes || bytes->size() < kEntryIdLength) return std::nullopt;
    EntryId id;
    id.uid = bytes->substr(kUidOffset, kUidLength);
    for (std::size_t i = 0; i < 4; ++i) {
        id.nodeId |= std::uint32_t(static_cast<unsigned char>((*bytes)[kNodeIdOffset + i]))
                     << (8 * i);
    }
    return id;
}

// What the message store says about the file as a whole.
struct StoreFacts {
    std::string displayName;
    std::uint32_t passwordChecksum = 0;
    std::optional<EntryId> ipmSubtree;
    std::string uid;  // the store's provider UID, which its entry ids carry
    std::uint32_t codePage = kWindows1252;
};

StoreFacts readStoreFacts(const OpenPstFile& open) {
    PffItem store;
    PffError error;
    const int found = libpff_file_get_message_store(open.file.get(), store.out(), error.out());
    if (found == 0 || (found == 1 && !store)) {
        throw fileError(open.path, "no se puede abrir: no tiene almacén de mensajes");
    }
    if (found != 1) {
        throw fileError(open.path, "no se puede abrir: no se puede leer su almacén de mensajes (" +
                                       error.text() + ")");
    }
    StoreFacts facts;
    try {
        ItemProperties properties(store.get(), open.size);
        facts.codePage = codePageOf(properties, kWindows1252);
        properties.setCodePage(facts.codePage);
        facts.displayName = properties.text(tags::kDisplayName).value_or(std::string());
        facts.passwordChecksum =
            static_cast<std::uint32_t>(properties.integer(tags::kPstPassword).value_or(0));
        facts.ipmSubtree = parseEntryId(properties.bytes(tags::kIpmSubtreeEntryId));
        if (facts.ipmSubtree) {
            facts.uid = facts.ipmSubtree->uid;
        } else if (auto key = properties.bytes(tags::kRecordKey);
                   key && key->size() == kUidLength) {
            facts.uid = *key;
        }
    } catch (const PffFailure& failure) {
        throw fileError(open.path,
                        std::string("no se puede abrir: su almacén de mensajes está dañado (") +
                            failure.what() + ")");
    }
    return facts;
}

// The IPM subtree among the root folder's subfolders, else the root folder itself: a file
// without one shows what its root holds.
PffItem ipmSubtreeOf(libpff_item_t* rootFolder, const StoreFacts& facts) {
    const std::uint32_t wanted = facts.ipmSubtree ? facts.ipmSubtree->nodeId : kUsualIpmSubtreeId;
    int count = 0;
    libpff_folder_get_number_of_sub_folders(rootFolder, &count, nullptr);
    for (int i = 0; i < count; ++i) {
        PffItem folder;
        if (libpff_folder_get_sub_folder(rootFolder, i, folder.out(), nullptr) != 1) continue;
        std::uint32_t identifier = 0;
        libpff_item_get_identifier(folder.get(), &identifier, nullptr);
        if (identifier == wanted) return folder;
    }
    PffItem root;
    libpff_item_clone(root.out(), rootFolder, nullptr);
    return root;
}

class PstStore final : public store::Store {
public:
    PstStore(std::unique_ptr<OpenPstFile> open, std::filesystem::file_time_type modified,
             std::uintmax_t size);

    const store::Folder& root() const override { return *m_root; }
    const store::Folder& defaultContactsFolder() const override;
    bool changedOnDisk() const override;

private:
    void build();
    const PstFolder* markedContactsFolder(libpff_item_t* rootFolder) const;

    // Declared first so that it goes last: the folders' handles need the file.
    std::unique_ptr<OpenPstFile> m_open;
    std::filesystem::file_time_type m_modified;
    std::uintmax_t m_size;
    std::string m_uid;
    std::unique_ptr<PstFolder> m_root;
    mutable const PstFolder* m_contacts = nullptr;  // guarded by m_contactsMutex after build()
    mutable std::mutex m_contactsMutex;
    mutable bool m_contactsScanned = false;
};

PstStore::PstStore(std::unique_ptr<OpenPstFile> open, std::filesystem::file_time_type modified,
                   std::uintmax_t size)
    : m_open(std::move(open)), m_modified(modified), m_size(size) {
    build();
}

void PstStore::build() {
    const StoreFacts facts = readStoreFacts(*m_open);
    if (facts.passwordChecksum != 0) {
        std::error_code ignored;
        const auto canonical = std::filesystem::canonical(m_open->path, ignored);
        unlockProtectedFile(canonical.empty() ? m_open->path : canonical, facts.passwordChecksum);
    }
    m_open->codePage = facts.codePage;
    libpff_file_set_ascii_codepage(m_open->file.get(), static_cast<int>(facts.codePage), nullptr);
    m_uid = facts.uid;

    PffItem rootFolder;
    PffError error;
    const int found =
        libpff_file_get_root_folder(m_open->file.get(), rootFolder.out(), error.out());
    if (found == 0 || (found == 1 && !rootFolder)) {
        throw fileError(m_open->path, "no se puede abrir: no tiene carpetas");
    }
    if (found != 1) {
        throw fileError(m_open->path,
                        "no se puede abrir: no se pueden leer sus carpetas (" + error.text() + ")");
    }
    std::string name = facts.displayName;
    if (name.empty()) name = m_open->path.stem().string();
    m_root = makeFolderTree(*m_open, ipmSubtreeOf(rootFolder.get(), facts), std::move(name));
    m_contacts = markedContactsFolder(rootFolder.get());
    if (!m_contacts) {
        m_contacts = findFolder(*m_root, [](const PstFolder& folder) {
            return text::equalsIgnoringCase(folder.containerClass(), "IPF.Contact");
        });
    }
}

// The folder that the file's own IPM contacts entry id names. Outlook keeps that id on the root
// folder and on the Inbox; an id from another store (files put together from others carry
// them) names nothing here.
const PstFolder* PstStore::markedContactsFolder(libpff_item_t* rootFolder) const {
    std::vector<libpff_item_t*> holders{rootFolder, m_root->handle()};
    for (std::size_t i = 0; i < m_root->folderCount(); ++i) {
        holders.push_back(m_root->subfolder(i).handle());
    }
    for (libpff_item_t* holder : holders) {
        std::optional<EntryId> id;
        try {
            id = parseEntryId(ItemProperties(holder, m_open->size).bytes(tags::kIpmContactEntryId));
        } catch (const PffFailure&) {
            continue;
        }
        if (!id || (!m_uid.empty() && id->uid != m_uid)) continue;
        const std::uint32_t wanted = id->nodeId;
        if (const PstFolder* folder = findFolder(
                *m_root, [wanted](const PstFolder& f) { return f.identifier() == wanted; })) {
            return folder;
        }
    }
    return nullptr;
}

const store::Folder& PstStore::defaultContactsFolder() const {
    std::lock_guard lock(m_contactsMutex);
    if (!m_contacts && !m_contactsScanned) {
        m_contactsScanned = true;
        // Only now, since it opens items: a file with no marked contacts folder and none of
        // class IPF.Contact is rare.
        m_contacts = findFolder(
            *m_root, [](const PstFolder& f) { return f.holdsContacts(kContactScanLimit); });
    }
    if (!m_contacts) {
        throw store::StoreError(store::noContactsFolderText(
            m_root->name(), "archivo \"" + m_open->path.string() + "\""));
    }
    return *m_contacts;
}

bool PstStore::changedOnDisk() const {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(m_open->path, error);
    if (error) return true;
    const auto size = std::filesystem::file_size(m_open->path, error);
    return error || modified != m_modified || size != m_size;
}

}  // namespace

std::shared_ptr<const store::Store> openPstStore(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) {
        throw fileError(file, "no se puede abrir: no existe");
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw fileError(file, "no se puede abrir: no es un archivo");
    }
    const auto size = std::filesystem::file_size(file, error);
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error) throw fileError(file, "no se puede abrir: " + store::systemErrorText(error.value()));
    if (const auto problem = headerProblem(file, size)) {
        throw fileError(file, "no se puede abrir: " + *problem);
    }
    auto open = std::make_unique<OpenPstFile>();
    open->path = file;
    open->size = size;
    PffError openError;
    if (!open->file.open(file.string(), openError)) {
        throw fileError(file,
                        "no se puede abrir: está dañado o en un formato que no se puede leer (" +
                            openError.text() + ")");
    }
    return std::make_shared<PstStore>(std::move(open), modified, size);
}

}  // namespace outlook::pst
