#include "pst/pst_store.h"

#include <system_error>

#include "mapi/format_error.h"
#include "mapi/item_properties.h"
#include "pst/file_error.h"
#include "pst/folder_tree.h"
#include "pst/format/property_tags.h"
#include "pst/password_gate.h"
#include "store/store_texts.h"
#include "text/ascii_text.h"

namespace outlook::pst {

namespace {

// Where Outlook puts the IPM subtree when the message store does not say: in a .pst, and in the
// mailbox of an .ost (where readpst looks for it).
constexpr Nid kUsualIpmSubtreeId = 0x8022;
constexpr Nid kUsualMailboxSubtreeId = 0x2142;
constexpr std::uint32_t kNoPasswordChecksum = 0xFFFFFFFF;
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
    std::uint32_t codePage = mapi::kWindows1252;
};

StoreFacts readStoreFacts(const OpenPstFile& open) {
    StoreFacts facts;
    try {
        if (!open.nodes->has(kMessageStoreNode)) {
            throw fileError(open.path, "no se puede abrir: no tiene almacén de mensajes");
        }
        mapi::ItemProperties properties = open.nodes->properties(kMessageStoreNode);
        facts.codePage = mapi::codePageOf(properties, mapi::kWindows1252);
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
    } catch (const mapi::FormatError& failure) {
        throw fileError(open.path,
                        std::string("no se puede abrir: su almacén de mensajes está dañado (") +
                            failure.what() + ")");
    }
    return facts;
}

// The folders Outlook shows are those of the IPM subtree. A .pst names it in its message store,
// and keeps it among the root folder's subfolders, most often at the usual id. The .ost of an
// Exchange or Outlook.com account may name none: it mirrors the server's mailbox, whose root
// ("Root - Mailbox") holds the IPM subtree ("IPM_SUBTREE") beside the folders only the server
// uses; those are Exchange's own names, never translated, and the subtree's usual node is the
// fallback. A file with none of these shows what its root holds.
Nid ipmSubtreeOf(const OpenPstFile& open, const StoreFacts& facts) {
    try {
        if (facts.ipmSubtree && open.nodes->has(facts.ipmSubtree->nodeId) &&
            nodeType(facts.ipmSubtree->nodeId) == kNodeTypeFolder) {
            return facts.ipmSubtree->nodeId;
        }
        for (const Nid folder : open.nodes->subfolders(kRootFolderNode)) {
            if (folder == kUsualIpmSubtreeId && open.nodes->has(folder)) return folder;
        }
    } catch (const mapi::FormatError&) {
        // A root whose table is damaged still shows its own items.
        return kRootFolderNode;
    }
    if (const auto mailbox = subfolderNamed(open, kRootFolderNode, "Root - Mailbox")) {
        if (const auto subtree = subfolderNamed(open, *mailbox, "IPM_SUBTREE")) return *subtree;
    }
    try {
        if (open.header.offlineCopy && open.nodes->has(kUsualMailboxSubtreeId)) {
            return kUsualMailboxSubtreeId;
        }
    } catch (const mapi::FormatError&) {
    }
    return kRootFolderNode;
}

// Whether the message store's password checksum says the file is protected. 0 is the format's
// "no password"; Outlook writes 0xFFFFFFFF into files it never protects (the .ost files of
// Exchange and Outlook.com accounts), and an .ost has no password at all: Outlook opens it with
// the account's own sign-in.
bool isProtected(const OpenPstFile& open, std::uint32_t checksum) {
    return !open.header.offlineCopy && checksum != 0 && checksum != kNoPasswordChecksum;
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
    const PstFolder* markedContactsFolder() const;

    // Declared first so that it goes last: the folders read through it.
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
    if (isProtected(*m_open, facts.passwordChecksum)) {
        std::error_code ignored;
        const auto canonical = std::filesystem::canonical(m_open->path, ignored);
        unlockProtectedFile(canonical.empty() ? m_open->path : canonical, facts.passwordChecksum);
    }
    m_open->codePage = facts.codePage;
    m_uid = facts.uid;
    try {
        if (!m_open->nodes->has(kRootFolderNode)) {
            throw fileError(m_open->path, "no se puede abrir: no tiene carpetas");
        }
    } catch (const mapi::FormatError& failure) {
        throw fileError(m_open->path,
                        std::string("no se puede abrir: no se pueden leer sus carpetas (") +
                            failure.what() + ")");
    }
    std::string name = facts.displayName;
    if (name.empty()) name = m_open->path.stem().string();
    m_root = makeFolderTree(*m_open, ipmSubtreeOf(*m_open, facts), std::move(name));
    m_contacts = markedContactsFolder();
    if (!m_contacts) {
        m_contacts = findFolder(*m_root, [](const PstFolder& folder) {
            return text::equalsIgnoringCase(folder.containerClass(), "IPF.Contact");
        });
    }
}

// The folder that the file's own IPM contacts entry id names. Outlook keeps that id on the root
// folder and on the Inbox; an id from another store (files put together from others carry
// them) names nothing here.
const PstFolder* PstStore::markedContactsFolder() const {
    std::vector<Nid> holders{kRootFolderNode, m_root->identifier()};
    for (std::size_t i = 0; i < m_root->folderCount(); ++i) {
        holders.push_back(m_root->subfolder(i).identifier());
    }
    for (const Nid holder : holders) {
        std::optional<EntryId> id;
        try {
            id = parseEntryId(m_open->nodes->properties(holder).bytes(tags::kIpmContactEntryId));
        } catch (const mapi::FormatError&) {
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

std::shared_ptr<const store::Store> openPstStore(const std::filesystem::path& file,
                                                 FileNodesOpener opener) {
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
    FileHeader header;
    try {
        header = readFileHeader(FileBytes(file));
    } catch (const mapi::FormatError& failure) {
        throw fileError(file, std::string("no se puede abrir: ") + failure.what());
    }
    // What the store's own steps do not put in words (a damaged index met on the way) still
    // fails the opening, never a later call.
    try {
        return std::make_shared<PstStore>(std::make_unique<OpenPstFile>(file, header, opener),
                                          modified, size);
    } catch (const mapi::FormatError& failure) {
        throw fileError(file, std::string("no se puede abrir: está dañado o en un formato que "
                                          "no se puede leer (") +
                                  failure.what() + ")");
    }
}

}  // namespace outlook::pst
