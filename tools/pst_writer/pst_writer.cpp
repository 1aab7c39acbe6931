#include "pst_writer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "compressed_rtf.h"
#include "little_endian.h"
#include "node_database.h"
#include "property_context.h"
#include "pst/ndb/block_crypt.h"
#include "table_context.h"

namespace pst_writer {

namespace {

// Node types and the fixed nodes every store has.
constexpr Nid kTypeInternal = 0x01;
constexpr Nid kTypeFolder = 0x02;
constexpr Nid kTypeMessage = 0x04;
constexpr Nid kTypeHierarchyTable = 0x0D;
constexpr Nid kTypeContentsTable = 0x0E;
constexpr Nid kTypeAssociatedTable = 0x0F;
constexpr Nid kMessageStore = 0x21;
constexpr Nid kNameToIdMap = 0x61;
constexpr Nid kRootFolder = 0x122;
constexpr Nid kSearchManagementQueue = 0x1E1;
constexpr Nid kSearchActivityList = 0x201;
constexpr Nid kHierarchyTableTemplate = 0x60D;
constexpr Nid kContentsTableTemplate = 0x60E;
constexpr Nid kAssociatedTableTemplate = 0x60F;
constexpr Nid kSearchContentsTableTemplate = 0x610;
constexpr Nid kAttachmentTableTemplate = 0x671;
constexpr Nid kRecipientTableTemplate = 0x692;
// A message's recipient table, as a subnode of the message.
constexpr Nid kRecipientTable = 0x692;
// Folders and messages of the store get indexes from here on.
constexpr std::uint32_t kFirstUserIndex = 0x401;

constexpr Nid nidOf(std::uint32_t index, Nid type) {
    return (index << 5) | type;
}

// The time every generated item carries: 2024-01-15 09:30 UTC, plus a minute per item.
constexpr std::int64_t kBaseTime = 1705311000;

// Property ids.
enum : std::uint16_t {
    kImportance = 0x0017,
    kMessageClass = 0x001A,
    kSensitivity = 0x0036,
    kSubject = 0x0037,
    kClientSubmitTime = 0x0039,
    kSentRepresentingName = 0x0042,
    kStartDate = 0x0060,
    kEndDate = 0x0061,
    kSentRepresentingAddressType = 0x0064,
    kSentRepresentingEmailAddress = 0x0065,
    kConversationTopic = 0x0070,
    kRecipientType = 0x0C15,
    kSenderName = 0x0C1A,
    kSenderAddressType = 0x0C1E,
    kSenderEmailAddress = 0x0C1F,
    kDisplayTo = 0x0E04,
    kMessageDeliveryTime = 0x0E06,
    kMessageFlags = 0x0E07,
    kMessageSize = 0x0E08,
    kMessageStatus = 0x0E17,
    kRtfInSync = 0x0E1F,
    kRecordKey = 0x0FF9,
    kObjectType = 0x0FFE,
    kEntryId = 0x0FFF,
    kBody = 0x1000,
    kRtfCompressed = 0x1009,
    kBodyHtml = 0x1013,
    kAttributeHidden = 0x10F4,
    kDisplayName = 0x3001,
    kAddressType = 0x3002,
    kEmailAddress = 0x3003,
    kCreationTime = 0x3007,
    kLastModificationTime = 0x3008,
    kSearchKey = 0x300B,
    kValidFolderMask = 0x35DF,
    kIpmSubtreeEntryId = 0x35E0,
    kFinderEntryId = 0x35E7,
    kContentCount = 0x3602,
    kContentUnreadCount = 0x3603,
    kSubfolders = 0x360A,
    kContainerClass = 0x3613,
    kIpmContactEntryId = 0x36D1,
    kDisplayType = 0x3900,
    kBusinessTelephoneNumber = 0x3A08,
    kHomeTelephoneNumber = 0x3A09,
    kMobileTelephoneNumber = 0x3A1C,
    kPersonalHomePage = 0x3A50,
    kInternetCodePage = 0x3FDE,
    kPstPassword = 0x67FF,
};

// The named properties the store uses, in the order of their ids from 0x8000 on.
struct NamedProperty {
    std::uint16_t guidIndex;  // 0: PSETID_Address, 1: PSETID_Appointment
    std::uint32_t lid;
};
constexpr NamedProperty kNamedProperties[] = {
    {0, 0x8083},  // Email1EmailAddress
    {0, 0x8080},  // Email1DisplayName
    {0, 0x8082},  // Email1AddressType
    {0, 0x8084},  // Email1OriginalDisplayName
    {0, 0x8005},  // FileUnder
    {0, 0x8053},  // DistributionListName
    {0, 0x8054},  // DistributionListOneOffMembers
    {0, 0x8055},  // DistributionListMembers
    {1, 0x820D},  // AppointmentStartWhole
    {1, 0x820E},  // AppointmentEndWhole
    {1, 0x8208},  // Location
};
enum : std::uint16_t {
    kEmail1EmailAddress = 0x8000,
    kEmail1DisplayName,
    kEmail1AddressType,
    kEmail1OriginalDisplayName,
    kFileUnder,
    kDistributionListName,
    kDistributionListOneOffMembers,
    kDistributionListMembers,
    kAppointmentStartWhole,
    kAppointmentEndWhole,
    kLocation,
};
// {00062004-0000-0000-C000-000000000046} and {00062002-…}, as stored.
const std::string kPropertySets[] = {
    std::string("\x04\x20\x06\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16),
    std::string("\x02\x20\x06\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16),
};
constexpr std::uint32_t kNameBuckets = 251;
// The first property-set index the name map gives to a GUID of its own; 1 and 2 are PS_MAPI
// and PS_PUBLIC_STRINGS.
constexpr std::uint16_t kFirstOwnGuid = 3;

// The provider of one-off entry ids: {812B1FA4-BEA3-1019-9D6E-00DD010F5402}.
const std::string kOneOffProvider(
    "\x81\x2B\x1F\xA4\xBE\xA3\x10\x19\x9D\x6E\x00\xDD\x01\x0F\x54\x02", 16);

const std::vector<std::uint32_t> kHierarchyColumns = {
    tagOf(kDisplayName, kTypeUnicode),      tagOf(kContentCount, kTypeInt32),
    tagOf(kContentUnreadCount, kTypeInt32), tagOf(kSubfolders, kTypeBoolean),
    tagOf(kContainerClass, kTypeUnicode),   tagOf(kAttributeHidden, kTypeBoolean),
};
const std::vector<std::uint32_t> kContentsColumns = {
    tagOf(kImportance, kTypeInt32),          tagOf(kMessageClass, kTypeUnicode),
    tagOf(kSensitivity, kTypeInt32),         tagOf(kSubject, kTypeUnicode),
    tagOf(kClientSubmitTime, kTypeTime),     tagOf(kSentRepresentingName, kTypeUnicode),
    tagOf(kConversationTopic, kTypeUnicode), tagOf(kDisplayTo, kTypeUnicode),
    tagOf(kMessageDeliveryTime, kTypeTime),  tagOf(kMessageFlags, kTypeInt32),
    tagOf(kMessageSize, kTypeInt32),         tagOf(kMessageStatus, kTypeInt32),
    tagOf(kLastModificationTime, kTypeTime),
};
const std::vector<std::uint32_t> kRecipientColumns = {
    tagOf(kRecipientType, kTypeInt32), tagOf(kObjectType, kTypeInt32),
    tagOf(kEntryId, kTypeBinary),      tagOf(kDisplayName, kTypeUnicode),
    tagOf(kAddressType, kTypeUnicode), tagOf(kEmailAddress, kTypeUnicode),
    tagOf(kSearchKey, kTypeBinary),    tagOf(kDisplayType, kTypeInt32),
};

std::string upperAscii(std::string text) {
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return text;
}

std::string defaultClass(ItemKind kind) {
    switch (kind) {
        case ItemKind::Mail:
            return "IPM.Note";
        case ItemKind::Contact:
            return "IPM.Contact";
        case ItemKind::DistributionList:
            return "IPM.DistList";
        case ItemKind::Appointment:
            return "IPM.Appointment";
        case ItemKind::Other:
            return "IPM";
    }
    return "IPM";
}

// Outlook starts a subject with U+0001 and a character one more than the length of its prefix
// ("RE: "); readers drop both, and read a subject without them wrongly when its first character
// happens to look like such a marker. The subjects written here have no prefix.
std::string markedSubject(const std::string& subject) {
    return subject.empty() ? subject : std::string("\x01\x01") + subject;
}

// A one-off entry id: a recipient that is only a name and an address.
std::string oneOffEntryId(const std::string& name, const std::string& address) {
    std::string id(4, '\0');
    id += kOneOffProvider;
    put16(id, 0);       // version
    put16(id, 0x9000);  // Unicode strings, no rich text
    for (const std::string& text : {name, std::string("SMTP"), address}) {
        id += utf16Le(text);
        put16(id, 0);
    }
    return id;
}

// The folders as they will be written, with their node ids. Ids are given depth first, a
// folder's items before its subfolders and a folder after everything it holds, so that nodes
// are written in increasing id order while each folder's tables are built from what came before.
struct FolderPlan {
    const Folder* folder = nullptr;
    std::uint32_t firstItemIndex = 0;
    std::uint32_t index = 0;
    std::vector<FolderPlan> children;
};

FolderPlan plan(const Folder& folder, std::uint32_t& next) {
    FolderPlan p;
    p.folder = &folder;
    p.firstItemIndex = next;
    if (folder.items.count > (1u << 26) - next) throw std::length_error("too many items");
    next += static_cast<std::uint32_t>(folder.items.count);
    for (const auto& child : folder.subfolders) p.children.push_back(plan(child, next));
    p.index = next++;
    if (next >= (1u << 27)) throw std::length_error("too many folders and items");
    return p;
}

const FolderPlan* findContacts(const FolderPlan& p) {
    if (p.folder->defaultContacts) return &p;
    for (const auto& child : p.children) {
        if (const FolderPlan* found = findContacts(child)) return found;
    }
    return nullptr;
}

class StoreWriter {
public:
    StoreWriter(const std::filesystem::path& file, const Store& store)
        : m_store(store), m_file(file, store.encryption, seedOf(store)) {}

    void write();

private:
    static std::uint32_t seedOf(const Store& store) {
        return outlook::pst::formatChecksum("seed:" + store.displayName) ^ 0x00C0FFEE;
    }

    std::string entryIdOf(Nid nid) const {
        std::string id(4, '\0');
        id += m_uid;
        put32(id, nid);
        return id;
    }

    void writeMessageStore();
    void writeNameToIdMap();
    void writeRootFolder();
    void writeEmptyNode(Nid nid);
    void writeEmptyTable(Nid nid, const std::vector<std::uint32_t>& columns);
    void writeFolder(const FolderPlan& p, Nid parent);
    void writeFolderNodes(Nid folderNid, Nid parent, const Folder& folder, std::size_t itemCount,
                          const std::vector<const FolderPlan*>& children, NodeBlocks contents);
    std::map<std::uint32_t, PropertyValue> writeMessage(const Item& item, Nid nid, Nid parent,
                                                        std::size_t ordinal);

    const Store& m_store;
    NodeDatabase m_file;
    std::string m_uid;
    FolderPlan m_top;
    Nid m_topNid = 0;
    Nid m_searchRootNid = 0;
    Nid m_contactsNid = 0;
};

void StoreWriter::write() {
    // The store's provider UID, which every entry id in the file carries.
    for (char i = '0'; i < '4'; ++i) {
        put32(m_uid, outlook::pst::formatChecksum(std::string("uid") + i + m_store.displayName));
    }
    std::uint32_t next = kFirstUserIndex;
    m_searchRootNid = nidOf(next++, kTypeFolder);
    m_top = plan(m_store.top, next);
    m_topNid = nidOf(m_top.index, kTypeFolder);
    if (const FolderPlan* contacts = findContacts(m_top)) {
        m_contactsNid = nidOf(contacts->index, kTypeFolder);
    }

    writeMessageStore();
    writeNameToIdMap();
    writeRootFolder();
    writeEmptyNode(kSearchManagementQueue);
    writeEmptyNode(kSearchActivityList);
    writeEmptyTable(kHierarchyTableTemplate, kHierarchyColumns);
    writeEmptyTable(kContentsTableTemplate, kContentsColumns);
    writeEmptyTable(kAssociatedTableTemplate, kContentsColumns);
    writeEmptyTable(kSearchContentsTableTemplate, kContentsColumns);
    writeEmptyTable(kAttachmentTableTemplate, {});
    writeEmptyTable(kRecipientTableTemplate, kRecipientColumns);

    // The search root: where Outlook keeps search folders, beside the IPM subtree.
    Folder searchRoot;
    searchRoot.name = "Search Root";
    writeFolderNodes(m_searchRootNid, kRootFolder, searchRoot, 0, {},
                     TableWriter(m_file, kContentsColumns).finish());
    writeFolder(m_top, kRootFolder);
    m_file.finish();
}

void StoreWriter::writeMessageStore() {
    PropertyContextWriter pc;
    pc.set(kRecordKey, binaryValue(m_uid));
    pc.set(kDisplayName, unicodeValue(m_store.displayName));
    pc.set(kIpmSubtreeEntryId, binaryValue(entryIdOf(m_topNid)));
    pc.set(kFinderEntryId, binaryValue(entryIdOf(m_searchRootNid)));
    // The IPM subtree and the finder are valid.
    pc.set(kValidFolderMask, int32Value(0x81));
    if (m_store.password) {
        pc.set(kPstPassword,
               int32Value(static_cast<std::int32_t>(passwordChecksum(*m_store.password))));
    }
    m_file.addNode(kMessageStore, pc.write(m_file), 0);
}

void StoreWriter::writeNameToIdMap() {
    PropertyContextWriter pc;
    pc.set(0x0001, int32Value(kNameBuckets));
    std::string guids;
    for (const auto& set : kPropertySets) guids += set;
    pc.set(0x0002, binaryValue(guids));
    std::string entries;
    std::vector<std::string> buckets(kNameBuckets);
    for (std::uint16_t i = 0; i < std::size(kNamedProperties); ++i) {
        const auto& named = kNamedProperties[i];
        const auto guid = static_cast<std::uint16_t>(named.guidIndex + kFirstOwnGuid);
        std::string record;
        put32(record, named.lid);
        put16(record, static_cast<std::uint16_t>(guid << 1));  // numeric: the low bit clear
        put16(record, i);
        entries += record;
        buckets[(named.lid ^ (std::uint32_t(guid) << 1)) % kNameBuckets] += record;
    }
    pc.set(0x0003, binaryValue(entries));
    pc.set(0x0004, binaryValue({}));
    for (std::uint32_t i = 0; i < kNameBuckets; ++i) {
        pc.set(static_cast<std::uint16_t>(0x1000 + i), binaryValue(buckets[i]));
    }
    m_file.addNode(kNameToIdMap, pc.write(m_file), 0);
}

void StoreWriter::writeRootFolder() {
    // The root holds the IPM subtree and the search root; it is its own parent.
    PropertyContextWriter pc;
    pc.set(kDisplayName, unicodeValue(""));
    pc.set(kContentCount, int32Value(0));
    pc.set(kContentUnreadCount, int32Value(0));
    pc.set(kSubfolders, booleanValue(true));
    if (m_contactsNid != 0) pc.set(kIpmContactEntryId, binaryValue(entryIdOf(m_contactsNid)));
    const NodeBlocks folder = pc.write(m_file);

    TableWriter hierarchy(m_file, kHierarchyColumns);
    auto row = [](const std::string& name, std::size_t items, bool subfolders) {
        return std::map<std::uint32_t, PropertyValue>{
            {tagOf(kDisplayName, kTypeUnicode), unicodeValue(name)},
            {tagOf(kContentCount, kTypeInt32), int32Value(static_cast<std::int32_t>(items))},
            {tagOf(kContentUnreadCount, kTypeInt32), int32Value(0)},
            {tagOf(kSubfolders, kTypeBoolean), booleanValue(subfolders)},
        };
    };
    hierarchy.addRow(m_searchRootNid, row("Search Root", 0, false));
    hierarchy.addRow(
        m_topNid, row(m_store.top.name, m_store.top.items.count, !m_store.top.subfolders.empty()));
    const NodeBlocks subfolders = hierarchy.finish();
    const NodeBlocks contents = TableWriter(m_file, kContentsColumns).finish();
    const NodeBlocks associated = TableWriter(m_file, kContentsColumns).finish();
    m_file.addNode(kRootFolder, folder, kRootFolder);
    m_file.addNode(nidOf(kRootFolder >> 5, kTypeHierarchyTable), subfolders, 0);
    m_file.addNode(nidOf(kRootFolder >> 5, kTypeContentsTable), contents, 0);
    m_file.addNode(nidOf(kRootFolder >> 5, kTypeAssociatedTable), associated, 0);
}

void StoreWriter::writeEmptyNode(Nid nid) {
    m_file.addNode(nid, {m_file.writeBlock({}), 0}, 0);
}

void StoreWriter::writeEmptyTable(Nid nid, const std::vector<std::uint32_t>& columns) {
    m_file.addNode(nid, TableWriter(m_file, columns).finish(), 0);
}

void StoreWriter::writeFolder(const FolderPlan& p, Nid parent) {
    const Folder& folder = *p.folder;
    const Nid folderNid = nidOf(p.index, kTypeFolder);
    TableWriter contents(m_file, kContentsColumns);
    for (std::size_t i = 0; i < folder.items.count; ++i) {
        const Nid nid = nidOf(p.firstItemIndex + static_cast<std::uint32_t>(i), kTypeMessage);
        const Item item = folder.items.at(i);
        contents.addRow(nid, writeMessage(item, nid, folderNid, i));
    }
    const NodeBlocks contentsBlocks = contents.finish();
    std::vector<const FolderPlan*> children;
    for (const auto& child : p.children) {
        writeFolder(child, folderNid);
        children.push_back(&child);
    }
    writeFolderNodes(folderNid, parent, folder, folder.items.count, children, contentsBlocks);
}

void StoreWriter::writeFolderNodes(Nid folderNid, Nid parent, const Folder& folder,
                                   std::size_t itemCount,
                                   const std::vector<const FolderPlan*>& children,
                                   NodeBlocks contents) {
    PropertyContextWriter pc;
    pc.set(kDisplayName, unicodeValue(folder.name));
    pc.set(kContentCount, int32Value(static_cast<std::int32_t>(itemCount)));
    pc.set(kContentUnreadCount, int32Value(0));
    pc.set(kSubfolders, booleanValue(!children.empty()));
    if (!folder.containerClass.empty()) {
        pc.set(kContainerClass, unicodeValue(folder.containerClass));
    }
    if (folder.hidden) pc.set(kAttributeHidden, booleanValue(true));
    const NodeBlocks folderBlocks = pc.write(m_file);

    TableWriter hierarchy(m_file, kHierarchyColumns);
    for (const FolderPlan* child : children) {
        const Folder& f = *child->folder;
        std::map<std::uint32_t, PropertyValue> row{
            {tagOf(kDisplayName, kTypeUnicode), unicodeValue(f.name)},
            {tagOf(kContentCount, kTypeInt32),
             int32Value(static_cast<std::int32_t>(f.items.count))},
            {tagOf(kContentUnreadCount, kTypeInt32), int32Value(0)},
            {tagOf(kSubfolders, kTypeBoolean), booleanValue(!f.subfolders.empty())},
        };
        if (!f.containerClass.empty()) {
            row[tagOf(kContainerClass, kTypeUnicode)] = unicodeValue(f.containerClass);
        }
        if (f.hidden) row[tagOf(kAttributeHidden, kTypeBoolean)] = booleanValue(true);
        hierarchy.addRow(nidOf(child->index, kTypeFolder), row);
    }
    const NodeBlocks subfolders = hierarchy.finish();
    const NodeBlocks associated = TableWriter(m_file, kContentsColumns).finish();
    const std::uint32_t index = folderNid >> 5;
    m_file.addNode(folderNid, folderBlocks, parent);
    m_file.addNode(nidOf(index, kTypeHierarchyTable), subfolders, 0);
    m_file.addNode(nidOf(index, kTypeContentsTable), contents, 0);
    m_file.addNode(nidOf(index, kTypeAssociatedTable), associated, 0);
}

std::map<std::uint32_t, PropertyValue> StoreWriter::writeMessage(const Item& item, Nid nid,
                                                                 Nid parent, std::size_t ordinal) {
    PropertyContextWriter pc;
    const std::string messageClass =
        item.messageClass.empty() ? defaultClass(item.kind) : item.messageClass;
    std::string subject = item.subject;
    if (subject.empty() && item.kind == ItemKind::Contact) subject = item.fullName;
    const std::int64_t when = kBaseTime + 60 * static_cast<std::int64_t>(ordinal);
    std::size_t estimate = 512 + 2 * (subject.size() + item.body.size() + item.senderName.size() +
                                      item.senderAddress.size() + item.fullName.size());

    pc.set(kMessageClass, unicodeValue(messageClass));
    pc.set(kSubject, unicodeValue(markedSubject(subject)));
    pc.set(kConversationTopic, unicodeValue(subject));
    pc.set(kImportance, int32Value(1));
    pc.set(kSensitivity, int32Value(0));
    pc.set(kMessageFlags, int32Value(0x01));  // read
    pc.set(kMessageStatus, int32Value(0));
    pc.set(kCreationTime, timeValue(when));
    pc.set(kLastModificationTime, timeValue(when));
    pc.set(kSearchKey, binaryValue(std::string(entryIdOf(nid).substr(4))));

    std::string displayTo;
    for (const auto& r : item.to) displayTo += (displayTo.empty() ? "" : "; ") + r.name;
    if (!item.senderName.empty() || !item.senderAddress.empty() || item.kind == ItemKind::Mail) {
        pc.set(kSenderName, unicodeValue(item.senderName));
        pc.set(kSenderEmailAddress, unicodeValue(item.senderAddress));
        pc.set(kSenderAddressType, unicodeValue("SMTP"));
        pc.set(kSentRepresentingName, unicodeValue(item.senderName));
        pc.set(kSentRepresentingEmailAddress, unicodeValue(item.senderAddress));
        pc.set(kSentRepresentingAddressType, unicodeValue("SMTP"));
        pc.set(kClientSubmitTime, timeValue(when));
        pc.set(kMessageDeliveryTime, timeValue(when));
        pc.set(kDisplayTo, unicodeValue(displayTo));
    }
    switch (item.bodyKind) {
        case BodyKind::Plain:
            if (!item.body.empty()) pc.set(kBody, unicodeValue(item.body));
            break;
        case BodyKind::Html:
            // HTML is kept as bytes in the code page that PR_INTERNET_CPID names.
            pc.set(kBodyHtml, binaryValue(item.body));
            pc.set(kInternetCodePage, int32Value(65001));
            break;
        case BodyKind::Rtf: {
            const std::string compressed = compressRtf(item.body);
            estimate += compressed.size();
            pc.set(kRtfCompressed, binaryValue(compressed));
            pc.set(kRtfInSync, booleanValue(true));
            break;
        }
    }
    if (item.kind == ItemKind::Contact) {
        pc.set(kDisplayName, unicodeValue(item.fullName));
        pc.set(kFileUnder, unicodeValue(item.fullName));
        if (!item.email1Address.empty()) {
            pc.set(kEmail1EmailAddress, unicodeValue(item.email1Address));
            pc.set(kEmail1AddressType, unicodeValue("SMTP"));
            pc.set(kEmail1DisplayName, unicodeValue(item.fullName));
            pc.set(kEmail1OriginalDisplayName, unicodeValue(item.email1Address));
        }
        const std::pair<std::uint16_t, const std::string*> fields[] = {
            {kMobileTelephoneNumber, &item.mobileTelephoneNumber},
            {kBusinessTelephoneNumber, &item.businessTelephoneNumber},
            {kHomeTelephoneNumber, &item.homeTelephoneNumber},
            {kPersonalHomePage, &item.personalHomePage},
        };
        for (const auto& [id, value] : fields) {
            if (!value->empty()) pc.set(id, unicodeValue(*value));
        }
    }
    if (item.kind == ItemKind::DistributionList) {
        pc.set(kDisplayName, unicodeValue(subject));
        pc.set(kDistributionListName, unicodeValue(subject));
        std::vector<std::string> members;
        for (const auto& member : item.members) {
            members.push_back(oneOffEntryId(member.name, member.address));
        }
        pc.set(kDistributionListMembers, multipleBinaryValue(members));
        pc.set(kDistributionListOneOffMembers, multipleBinaryValue(members));
    }
    if (item.kind == ItemKind::Appointment) {
        pc.set(kAppointmentStartWhole, timeValue(item.startTime));
        pc.set(kAppointmentEndWhole, timeValue(item.endTime));
        pc.set(kStartDate, timeValue(item.startTime));
        pc.set(kEndDate, timeValue(item.endTime));
        pc.set(kLocation, unicodeValue(item.location));
    }
    const std::int32_t size =
        item.size ? *item.size
                  : static_cast<std::int32_t>(std::min<std::size_t>(estimate, 0x7FFFFFFF));
    pc.set(kMessageSize, int32Value(size));

    TableWriter recipients(m_file, kRecipientColumns);
    for (std::uint32_t i = 0; i < item.to.size(); ++i) {
        const Recipient& r = item.to[i];
        recipients.addRow(
            i, {
                   {tagOf(kRecipientType, kTypeInt32), int32Value(1)},  // To
                   {tagOf(kObjectType, kTypeInt32), int32Value(6)},     // a user
                   {tagOf(kEntryId, kTypeBinary), binaryValue(oneOffEntryId(r.name, r.address))},
                   {tagOf(kDisplayName, kTypeUnicode), unicodeValue(r.name)},
                   {tagOf(kAddressType, kTypeUnicode), unicodeValue("SMTP")},
                   {tagOf(kEmailAddress, kTypeUnicode), unicodeValue(r.address)},
                   {tagOf(kSearchKey, kTypeBinary),
                    binaryValue("SMTP:" + upperAscii(r.address) + '\0')},
                   {tagOf(kDisplayType, kTypeInt32), int32Value(0)},
               });
    }
    const NodeBlocks recipientBlocks = recipients.finish();
    m_file.addNode(nid, pc.write(m_file, {{kRecipientTable, recipientBlocks}}), parent);

    std::map<std::uint32_t, PropertyValue> row{
        {tagOf(kImportance, kTypeInt32), int32Value(1)},
        {tagOf(kMessageClass, kTypeUnicode), unicodeValue(messageClass)},
        {tagOf(kSensitivity, kTypeInt32), int32Value(0)},
        {tagOf(kSubject, kTypeUnicode), unicodeValue(markedSubject(subject))},
        {tagOf(kConversationTopic, kTypeUnicode), unicodeValue(subject)},
        {tagOf(kMessageFlags, kTypeInt32), int32Value(0x01)},
        {tagOf(kMessageSize, kTypeInt32), int32Value(size)},
        {tagOf(kMessageStatus, kTypeInt32), int32Value(0)},
        {tagOf(kLastModificationTime, kTypeTime), timeValue(when)},
    };
    if (item.kind == ItemKind::Mail) {
        row[tagOf(kClientSubmitTime, kTypeTime)] = timeValue(when);
        row[tagOf(kMessageDeliveryTime, kTypeTime)] = timeValue(when);
        row[tagOf(kSentRepresentingName, kTypeUnicode)] = unicodeValue(item.senderName);
        row[tagOf(kDisplayTo, kTypeUnicode)] = unicodeValue(displayTo);
    }
    return row;
}

}  // namespace

ItemSource itemsFrom(std::vector<Item> items) {
    auto shared = std::make_shared<std::vector<Item>>(std::move(items));
    return {shared->size(), [shared](std::size_t i) { return (*shared)[i]; }};
}

std::uint32_t passwordChecksum(std::string_view password) {
    return outlook::pst::formatChecksum(password);
}

void writePst(const std::filesystem::path& file, const Store& store) {
    StoreWriter writer(file, store);
    writer.write();
}

}  // namespace pst_writer
