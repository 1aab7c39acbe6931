/*
 * Writes items as .msg files and a store as a directory tree of them. writeMsgDirectory hands the
 * top's subfolders to writeFolder, which numbers the items, calls writeMsg for each and then
 * descends into its own subfolders. writeMsg first gathers the item's properties, then fills one
 * compound file with the name map, the recipients, an optional attachment and the message's own
 * properties, and closes it last. The code page in the options goes along to the property streams,
 * so that strings have one form throughout the file.
 */
#include "msg_writer.h"

#include <cstdio>

#include "compound_file_writer.h"
#include "little_endian.h"
#include "msg_properties.h"
#include "named_properties.h"
#include "pst/format/property_tags.h"

namespace msg_writer {

namespace {

namespace tags = outlook::pst::tags;
using pst_writer::int32Value;
using pst_writer::put32;
using pst_writer::tagOf;

constexpr std::uint32_t kStoreSupportMask = 0x340D;
// STORE_UNICODE_OK: the file's strings are Unicode.
constexpr std::int32_t kStoreUnicodeOk = 0x00040000;

// The 32 bytes before the message's property entries: 8 zeros, four 32-bit numbers, 8 zeros. Ids
// count from 0, so the next free one equals the count: recipients 0 and 1 make it 2. Recipients
// and attachments have a header of 8 zeros instead.
std::string messageHeader(std::size_t recipients, std::size_t attachments) {
    std::string header(8, '\0');
    put32(header, static_cast<std::uint32_t>(recipients));   // the next recipient id
    put32(header, static_cast<std::uint32_t>(attachments));  // the next attachment id
    put32(header, static_cast<std::uint32_t>(recipients));
    put32(header, static_cast<std::uint32_t>(attachments));
    header.append(8, '\0');
    return header;
}

// The letter's map: the entries of the names the message's properties use, and the GUIDs
// only when some entry is left.
pst_writer::NameMap usedNames(const Properties& message) {
    pst_writer::NameMap map = pst_writer::nameMap();
    std::erase_if(map.entries, [&](const pst_writer::NamedEntry& entry) {
        const std::uint32_t id = 0x8000u + entry.propertyIndex;
        // The properties are ordered by tag, so a search with type 0 finds the first one with this
        // id whatever its type. For propertyIndex 5 it starts at 0x80050000: a key 0x8005001F
        // means the name is used, while 0x80060003 as the next key means it is not.
        const auto from = message.lower_bound(tagOf(id, 0));
        return from == message.end() || from->first >> 16 != id;
    });
    // Entries refer to the GUIDs by index, so the list stays whole while one entry is left.
    if (map.entries.empty()) map.guids.clear();
    return map;
}

void writeNameMap(Storage& root, const Properties& message, MsgShape shape) {
    // This calls the overload that takes a bool, found through the namespace of its Storage
    // argument, since the function here hides it from ordinary lookup.
    writeNameMap(root, shape == MsgShape::Letter ? usedNames(message) : pst_writer::nameMap(),
                 shape == MsgShape::Outlook);
}

// A binary attachment by value (ATTACH_BY_VALUE), its bytes a repeating pattern.
void writeAttachment(Storage& root, std::size_t bytes, std::optional<std::uint32_t> codePage) {
    constexpr std::uint32_t kAttachDataBinary = 0x3701;
    constexpr std::uint32_t kAttachFilename = 0x3704;
    constexpr std::uint32_t kAttachMethod = 0x3705;
    constexpr std::uint32_t kAttachLongFilename = 0x3707;
    constexpr std::uint32_t kAttachSize = 0x0E20;
    constexpr std::int32_t kAttachByValue = 1;
    std::string data(bytes, '\0');
    // The pattern depends on the index alone, so runs give equal bytes: byte 1 is 7919 >> 3 = 989,
    // cut to 0xDD.
    for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<char>((i * 7919) >> 3);
    Properties attachment;
    attachment[tagOf(kAttachDataBinary, tags::kTypeBinary)] =
        pst_writer::binaryValue(std::move(data));
    attachment[tagOf(kAttachFilename, tags::kTypeUnicode)] =
        pst_writer::unicodeValue("ADJUNTO.BIN");
    attachment[tagOf(kAttachLongFilename, tags::kTypeUnicode)] =
        pst_writer::unicodeValue("adjunto.bin");
    attachment[tagOf(kAttachMethod, tags::kTypeInt32)] = int32Value(kAttachByValue);
    attachment[tagOf(kAttachSize, tags::kTypeInt32)] = int32Value(static_cast<std::int32_t>(bytes));
    // The number is fixed at 0 because writeMsg adds at most one attachment.
    Storage storage = root.storage("__attach_version1.0_#00000000");
    writeProperties(storage, attachment, std::string(8, '\0'), codePage);
    storage.close();
}

std::size_t writeFolder(const std::filesystem::path& directory, const pst_writer::Folder& folder,
                        const MsgOptions& options) {
    std::filesystem::create_directories(directory);
    std::size_t written = 0;
    for (std::size_t i = 0; i < folder.items.count; ++i) {
        char name[32];
        // File names count from 1 while the ordinal passed on counts from 0: the first item is
        // 000001.msg with ordinal 0. Past 999999 the name just grows longer.
        std::snprintf(name, sizeof name, "%06zu.msg", i + 1);
        writeMsg(directory / name, folder.items.at(i), i, options);
        ++written;
    }
    for (const auto& child : folder.subfolders) {
        written += writeFolder(directory / child.name, child, options);
    }
    return written;
}

}  // namespace

void writeMsg(const std::filesystem::path& file, const pst_writer::Item& item, std::size_t ordinal,
              const MsgOptions& options) {
    MsgContent content = msgContent(item, ordinal);
    // The file declares its string form one way or the other: the code page of its 8-bit strings,
    // or the flag for Unicode.
    if (options.codePage) {
        content.message[tagOf(tags::kMessageCodePage, tags::kTypeInt32)] =
            int32Value(static_cast<std::int32_t>(*options.codePage));
    } else {
        content.message[tagOf(kStoreSupportMask, tags::kTypeInt32)] = int32Value(kStoreUnicodeOk);
    }
    // Created once the content is ready, so an error in gathering it leaves no file behind.
    CompoundFile msg(file);
    writeNameMap(msg.root(), content.message, options.shape);
    for (std::size_t i = 0; i < content.recipients.size(); ++i) {
        char name[48];
        // The number is in hexadecimal: the eleventh recipient ends in 0000000A.
        std::snprintf(name, sizeof name, "__recip_version1.0_#%08zX", i);
        Storage recipient = msg.root().storage(name);
        writeProperties(recipient, content.recipients[i], std::string(8, '\0'), options.codePage);
        recipient.close();
    }
    const std::size_t attachments = options.attachmentBytes > 0 ? 1 : 0;
    if (attachments > 0) writeAttachment(msg.root(), options.attachmentBytes, options.codePage);
    writeProperties(msg.root(), content.message,
                    messageHeader(content.recipients.size(), attachments), options.codePage);
    // Without this call the destructor of `msg` would delete the file.
    msg.close();
}

std::size_t writeMsgDirectory(const std::filesystem::path& directory,
                              const pst_writer::Store& store, const MsgOptions& options) {
    // Made here as well as in writeFolder, so a store without folders still gets its directory.
    std::filesystem::create_directories(directory);
    std::size_t written = 0;
    for (const auto& folder : store.top.subfolders) {
        written += writeFolder(directory / folder.name, folder, options);
    }
    return written;
}

}  // namespace msg_writer
