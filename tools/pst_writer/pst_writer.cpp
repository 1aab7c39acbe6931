/*
 * Writes a whole store file in one pass from a Store description. The folders' node ids are
 * settled first, because the message store and the root folder go out early and hold ids of
 * folders that come later. Nodes are then added in rising id order, the fixed ones before the
 * folder trees, through one NodeDatabase that the folder writer shares. Finishing that database is
 * the last step.
 */
#include "pst_writer.h"

#include <memory>
#include <stdexcept>

#include "entry_ids.h"
#include "folder_plan.h"
#include "folder_writer.h"
#include "little_endian.h"
#include "mailbox_layout.h"
#include "named_properties.h"
#include "property_context.h"
#include "pst/format/block_crypt.h"
#include "pst/format/property_tags.h"
#include "store_nodes.h"
#include "table_columns.h"

namespace pst_writer {

namespace {

namespace tags = outlook::pst::tags;

// PR_VALID_FOLDER_MASK: the IPM subtree and the finder are valid.
constexpr std::int32_t kIpmSubtreeAndFinderValid = 0x81;
// What an .ost's message store keeps in PR_PST_PASSWORD: no password.
constexpr std::uint32_t kOstNoPassword = 0xFFFFFFFF;

std::uint32_t seedOf(const Store& store) {
    // Depends on the display name alone, so writing the same store again gives the same seed.
    return outlook::pst::formatChecksum("seed:" + store.displayName) ^ 0x00C0FFEE;
}

// The store's provider UID, which every entry id in the file carries.
std::string uidOf(const Store& store) {
    // Four 4-byte CRCs, over uid0 to uid3 each followed by the display name, make 16 bytes. Stores
    // with the same name get the same UID.
    std::string uid;
    // The counter is a character, so that adding it to the string appends the digit itself.
    for (char i = '0'; i < '4'; ++i) {
        put32(uid, outlook::pst::formatChecksum(std::string("uid") + i + store.displayName));
    }
    return uid;
}

std::vector<Subfolder> subfoldersOf(const FolderPlan& p) {
    std::vector<Subfolder> subfolders;
    for (const auto& child : p.children) {
        // Lists direct children only. The entry points at the planned folder instead of copying
        // it, so that folder has to outlive the list.
        subfolders.push_back({nidOf(child.index, kTypeFolder), child.folder});
    }
    return subfolders;
}

class StoreWriter {
public:
    StoreWriter(const std::filesystem::path& file, const Store& store)
        : m_store(store),
          m_file(file, store.format, store.encryption, seedOf(store)),
          m_ids(uidOf(store)),
          m_folders(m_file, m_ids) {
        m_searchRoot.name = "Search Root";
    }

    void write();

private:
    bool isOst() const { return m_store.format == FileFormat::Ost; }
    bool namesIpmSubtree() const { return m_store.namesIpmSubtree.value_or(!isOst()); }
    void writeMessageStore();
    void writeRootFolder(const std::vector<Subfolder>& subfolders);
    void writeEmptyNode(Nid nid);
    void writeEmptyTable(Nid nid, const std::vector<std::uint32_t>& columns);
    void writeFixedNodes(const std::vector<Subfolder>& rootSubfolders);

    // Held by reference, so the caller's store has to live until write returns.
    const Store& m_store;
    // Declared before m_folders, which is constructed from this and m_ids; members are initialised
    // in the order of declaration.
    NodeDatabase m_file;
    EntryIds m_ids;
    FolderWriter m_folders;
    Folder m_searchRoot;
    FolderPlan m_top;
    Nid m_topNid = 0;
    Nid m_finderNid = 0;
    // Stays 0 when no folder is marked as the contacts folder, and then no contacts entry id is
    // written.
    Nid m_contactsNid = 0;
    // The folder that keeps the contacts folder's entry id.
    Nid m_contactsIdHolder = kRootFolder;
};

void StoreWriter::write() {
    std::uint32_t next = kFirstUserIndex;
    std::unique_ptr<MailboxLayout> mailbox;
    if (isOst()) {
        if (m_store.password) throw std::invalid_argument("an .ost has no password");
        if (m_store.top.items.count != 0) {
            throw std::invalid_argument("an .ost keeps no items in its IPM subtree");
        }
        mailbox = std::make_unique<MailboxLayout>(m_store.top);
        m_top = plan(m_store.top, next);
        // The mailbox layout decides this id, not the index that the plan gave the top folder.
        m_topNid = mailbox->ipmSubtree();
        m_finderNid = mailbox->finder();
    } else {
        // The search root: where Outlook keeps search folders, beside the IPM subtree.
        m_finderNid = nidOf(next++, kTypeFolder);
        m_top = plan(m_store.top, next);
        m_topNid = nidOf(m_top.index, kTypeFolder);
    }
    if (const FolderPlan* contacts =
            findPlanned(m_top, [](const Folder& f) { return f.defaultContacts; })) {
        m_contactsNid = nidOf(contacts->index, kTypeFolder);
    }
    if (const FolderPlan* inbox = findPlanned(m_top, [](const Folder& f) { return f.inbox; });
        inbox && isOst()) {
        // A .pst keeps the root as the holder even when one of its folders is marked as the Inbox.
        m_contactsIdHolder = nidOf(inbox->index, kTypeFolder);
    }
    if (m_contactsNid != 0 && m_contactsIdHolder != kRootFolder) {
        // Has to come before the folder trees are written, since the Inbox's properties go out
        // with its folder.
        m_folders.addProperty(m_contactsIdHolder, tags::kIpmContactEntryId,
                              binaryValue(m_ids.of(m_contactsNid)));
    }

    if (mailbox) {
        writeFixedNodes(mailbox->rootSubfolders());
        mailbox->write(m_folders, subfoldersOf(m_top));
        // Starts at the children and names m_topNid as their parent, because the plan's own index
        // for the top folder is not the id in use here.
        for (const auto& child : m_top.children) m_folders.writeTree(child, m_topNid);
    } else {
        // The root's hierarchy table needs both ids now, though the two folders are written only
        // after the fixed nodes.
        writeFixedNodes({{m_finderNid, &m_searchRoot}, {m_topNid, &m_store.top}});
        m_folders.writeNodes(m_finderNid, kRootFolder, m_searchRoot, {}, m_folders.emptyContents());
        m_folders.writeTree(m_top, kRootFolder);
    }
    // Writes the B-trees and the header, so it has to follow the last addNode. The database's
    // destructor does not do this.
    m_file.finish();
}

// The nodes every store has, below the index of the first folder.
void StoreWriter::writeFixedNodes(const std::vector<Subfolder>& rootSubfolders) {
    // The calls run in rising nid order, which addNode enforces by throwing, so a further fixed
    // node has to go in at the place its id demands.
    writeMessageStore();
    m_file.addNode(kNameToIdMap, writeNameToIdMap(m_file), 0);
    writeRootFolder(rootSubfolders);
    writeEmptyNode(kSearchManagementQueue);
    writeEmptyNode(kSearchActivityList);
    writeEmptyTable(kHierarchyTableTemplate, hierarchyColumns());
    writeEmptyTable(kContentsTableTemplate, contentsColumns());
    writeEmptyTable(kAssociatedTableTemplate, contentsColumns());
    writeEmptyTable(kSearchContentsTableTemplate, contentsColumns());
    writeEmptyTable(kAttachmentTableTemplate, {});
    writeEmptyTable(kRecipientTableTemplate, recipientColumns());
}

void StoreWriter::writeMessageStore() {
    PropertyContextWriter pc;
    pc.set(tags::kRecordKey, binaryValue(m_ids.uid()));
    pc.set(tags::kDisplayName, unicodeValue(m_store.displayName));
    // Relies on m_topNid and m_finderNid being set already, although neither folder has been
    // written yet.
    if (namesIpmSubtree()) {
        pc.set(tags::kIpmSubtreeEntryId, binaryValue(m_ids.of(m_topNid)));
        pc.set(tags::kFinderEntryId, binaryValue(m_ids.of(m_finderNid)));
        pc.set(tags::kValidFolderMask, int32Value(kIpmSubtreeAndFinderValid));
    }
    if (isOst()) {
        // The cast keeps the bits: the value is stored as FF FF FF FF.
        pc.set(tags::kPstPassword, int32Value(static_cast<std::int32_t>(kOstNoPassword)));
    } else if (m_store.password) {
        pc.set(tags::kPstPassword,
               int32Value(static_cast<std::int32_t>(passwordChecksum(*m_store.password))));
    }
    m_file.addNode(kMessageStore, pc.write(m_file), 0);
}

void StoreWriter::writeRootFolder(const std::vector<Subfolder>& subfolders) {
    // The root is its own parent.
    PropertyContextWriter pc;
    pc.set(tags::kDisplayName, unicodeValue(""));
    pc.set(tags::kContentCount, int32Value(0));
    pc.set(tags::kContentUnreadCount, int32Value(0));
    pc.set(tags::kSubfolders, booleanValue(true));
    // Skipped when the Inbox holds the id, which write has then already handed to the folder
    // writer.
    if (m_contactsNid != 0 && m_contactsIdHolder == kRootFolder) {
        pc.set(tags::kIpmContactEntryId, binaryValue(m_ids.of(m_contactsNid)));
    }
    const NodeBlocks folder = pc.write(m_file);

    TableWriter hierarchy(m_file, hierarchyColumns());
    for (const Subfolder& child : subfolders)
        hierarchy.addRow(child.nid, hierarchyRow(*child.folder));
    const NodeBlocks subfolderBlocks = hierarchy.finish();
    const NodeBlocks contents = m_folders.emptyContents();
    const NodeBlocks associated = m_folders.emptyContents();
    // The root and its three tables share this index and differ in the type bits of their nids.
    // Their blocks are all written first, then the four nodes are added in rising order.
    const std::uint32_t index = indexOf(kRootFolder);
    m_file.addNode(kRootFolder, folder, kRootFolder);
    m_file.addNode(nidOf(index, kTypeHierarchyTable), subfolderBlocks, 0);
    m_file.addNode(nidOf(index, kTypeContentsTable), contents, 0);
    m_file.addNode(nidOf(index, kTypeAssociatedTable), associated, 0);
}

void StoreWriter::writeEmptyNode(Nid nid) {
    // A block of no bytes still gets an id of its own, so the node's data id is not 0.
    m_file.addNode(nid, {m_file.writeBlock({}), 0}, 0);
}

void StoreWriter::writeEmptyTable(Nid nid, const std::vector<std::uint32_t>& columns) {
    // No row is added before finish, so the table has its columns alone.
    m_file.addNode(nid, TableWriter(m_file, columns).finish(), 0);
}

}  // namespace

ItemSource itemsFrom(std::vector<Item> items) {
    // std::function needs a callable that can be copied; through the shared pointer, copies of the
    // source use one list instead of duplicating it. A call returns a copy of the item and does
    // not check the index, which has to be below count.
    auto shared = std::make_shared<std::vector<Item>>(std::move(items));
    return {shared->size(), [shared](std::size_t i) { return (*shared)[i]; }};
}

std::uint32_t passwordChecksum(std::string_view password) {
    return outlook::pst::formatChecksum(password);
}

void writePst(const std::filesystem::path& file, const Store& store) {
    // Creates the file or empties an existing one; failures here and in write reach the caller as
    // exceptions.
    StoreWriter writer(file, store);
    writer.write();
}

}  // namespace pst_writer
