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
// The name map's bucket streams, from __substg1.0_10000102 on.
constexpr std::uint32_t kNameBuckets = 0x1F;

std::string messageHeader(std::size_t recipients) {
    std::string header(8, '\0');
    put32(header, static_cast<std::uint32_t>(recipients));  // the next recipient id
    put32(header, 0);                                       // the next attachment id
    put32(header, static_cast<std::uint32_t>(recipients));
    put32(header, 0);  // attachments
    header.append(8, '\0');
    return header;
}

void writeNameMap(Storage& root) {
    const pst_writer::NameMap map = pst_writer::nameMap();
    Storage names = root.storage("__nameid_version1.0");
    std::string entries;
    std::vector<std::string> buckets(kNameBuckets);
    for (const auto& entry : map.entries) {
        const std::string record = pst_writer::entryRecord(entry);
        entries += record;
        buckets[(entry.lid ^ (std::uint32_t(entry.guidIndex) << 1)) % kNameBuckets] += record;
    }
    names.stream(valueStreamName(tagOf(0x0002, tags::kTypeBinary)), map.guids);
    names.stream(valueStreamName(tagOf(0x0003, tags::kTypeBinary)), entries);
    names.stream(valueStreamName(tagOf(0x0004, tags::kTypeBinary)), {});
    for (std::uint32_t i = 0; i < kNameBuckets; ++i) {
        if (buckets[i].empty()) continue;
        names.stream(valueStreamName(tagOf(0x1000 + i, tags::kTypeBinary)), buckets[i]);
    }
    names.close();
}

std::size_t writeFolder(const std::filesystem::path& directory, const pst_writer::Folder& folder,
                        const MsgOptions& options) {
    std::filesystem::create_directories(directory);
    std::size_t written = 0;
    for (std::size_t i = 0; i < folder.items.count; ++i) {
        char name[32];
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
    if (options.codePage) {
        content.message[tagOf(tags::kMessageCodePage, tags::kTypeInt32)] =
            int32Value(static_cast<std::int32_t>(*options.codePage));
    } else {
        content.message[tagOf(kStoreSupportMask, tags::kTypeInt32)] = int32Value(kStoreUnicodeOk);
    }
    CompoundFile msg(file);
    writeNameMap(msg.root());
    for (std::size_t i = 0; i < content.recipients.size(); ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "__recip_version1.0_#%08zX", i);
        Storage recipient = msg.root().storage(name);
        writeProperties(recipient, content.recipients[i], std::string(8, '\0'), options.codePage);
        recipient.close();
    }
    writeProperties(msg.root(), content.message, messageHeader(content.recipients.size()),
                    options.codePage);
    msg.close();
}

std::size_t writeMsgDirectory(const std::filesystem::path& directory,
                              const pst_writer::Store& store, const MsgOptions& options) {
    std::filesystem::create_directories(directory);
    std::size_t written = 0;
    for (const auto& folder : store.top.subfolders) {
        written += writeFolder(directory / folder.name, folder, options);
    }
    return written;
}

}  // namespace msg_writer
