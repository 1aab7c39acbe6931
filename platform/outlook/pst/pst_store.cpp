#include "pst/pst_store.h"

#include <new>
#include <system_error>

#include "mapi/format_error.h"
#include "mapi/item_properties.h"
#include "pst/data_file_checks.h"
#include "pst/entry_id.h"
#include "pst/file_error.h"
#include "pst/folder_tree.h"
#include "pst/format/property_tags.h"
#include "pst/ipm_subtree.h"
#include "pst/password_gate.h"
#include "store/store_texts.h"
#include "text/ascii_text.h"

namespace outlook::pst {

namespace {

constexpr std::uint32_t kNoPasswordChecksum = 0xFFFFFFFF;
// Items looked at per folder when no folder is marked as the contacts folder.
constexpr std::size_t kContactScanLimit = 32;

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
            throw cannotOpenError(open.path, "no tiene almacén de mensajes");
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
                   key && key->size() == kProviderUidLength) {
            facts.uid = *key;
        }
    } catch (const mapi::FormatError& failure) {
        throw cannotOpenError(
            open.path, std::string("su almacén de mensajes está dañado (") + failure.what() + ")");
    }
    return facts;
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
    PstStore(std::unique_ptr<OpenPstFile> open, const DataFileState& state);

    const store::Folder& root() const override { return *m_root; }
    const store::Folder& defaultContactsFolder() const override;
    bool changedOnDisk() const override;

private:
    void build();
    const PstFolder* markedContactsFolder() const;

    // Declared first so that it goes last: the folders read through it.
    std::unique_ptr<OpenPstFile> m_open;
    DataFileState m_state;
    std::string m_uid;
    std::unique_ptr<PstFolder> m_root;
    mutable const PstFolder* m_contacts = nullptr;  // guarded by m_contactsMutex after build()
    mutable std::mutex m_contactsMutex;
    mutable bool m_contactsScanned = false;
};

PstStore::PstStore(std::unique_ptr<OpenPstFile> open, const DataFileState& state)
    : m_open(std::move(open)), m_state(state) {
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
            throw cannotOpenError(m_open->path, "no tiene carpetas");
        }
    } catch (const mapi::FormatError& failure) {
        throw cannotOpenError(
            m_open->path, std::string("no se pueden leer sus carpetas (") + failure.what() + ")");
    }
    std::string name = facts.displayName;
    if (name.empty()) name = m_open->path.stem().string();
    m_root = makeFolderTree(*m_open, ipmSubtreeOf(*m_open, facts.ipmSubtree), std::move(name));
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
    return dataFileChanged(m_open->path, m_state);
}

}  // namespace

std::shared_ptr<const store::Store> openPstStore(const std::filesystem::path& file,
                                                 FileNodesOpener opener) {
    const DataFileState state = checkDataFile(file);
    FileHeader header;
    try {
        header = readFileHeader(FileBytes(file));
    } catch (const mapi::FormatError& failure) {
        throw cannotOpenError(file, failure.what());
    }
    // What the store's own steps do not put in words (a damaged index met on the way) still
    // fails the opening, never a later call.
    try {
        return std::make_shared<PstStore>(std::make_unique<OpenPstFile>(file, header, opener),
                                          state);
    } catch (const std::bad_alloc& failure) {
        throw cannotOpenError(file, readingFailureText(failure));
    } catch (const mapi::FormatError& failure) {
        throw cannotOpenError(file, std::string("está dañado o en un formato que no se puede "
                                                "leer (") +
                                        failure.what() + ")");
    }
}

}  // namespace outlook::pst
