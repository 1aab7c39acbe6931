/*
 * Turns an ItemFile description into the bytes of a compound file. The property builders pack an
 * id, a type and raw bytes; no storage is touched until write() runs. That writes the value
 * streams into the root, puts a header before the entries they return to form the property stream,
 * then adds the name map and a storage for each attachment. mailFile() goes through the same path
 * with four string properties.
 */
#include "support/msg/item_file_writer.h"

#include <cstdio>
#include <stdexcept>

#include "compound_file_writer.h"
#include "property_stream.h"
#include "property_value.h"

namespace msg_test {

namespace tags = outlook::mapi::tags;

namespace {

// The name map keeps a named property's distance from this id, so 0x8003 is entered as 3.
constexpr std::uint32_t kFirstNamedId = 0x8000;
// The first property set a named property's entry can name by place in the GUID stream.
constexpr std::uint16_t kFirstListedSet = 3;

// The id fills the high half and the type the low one: id 0x0037 with type 0x001F gives
// 0x0037001F.
std::uint32_t tagOf(const Property& property) {
    return (std::uint32_t(property.id) << 16) | property.type;
}

// Size of the closing NUL, which the listed size counts although the property's bytes lack it.
std::size_t terminatorOf(std::uint16_t type) {
    if (type == tags::kTypeUnicode) return 2;
    if (type == tags::kTypeString8) return 1;
    return 0;
}

// The value streams through the tools' writer, and the entries of the property stream; a
// property without a stream is listed by hand, its size as the writer would give it.
std::string writeValues(msg_writer::Storage& storage, const std::vector<Property>& properties) {
    // Keyed by tag, so a later property with the same id and type replaces an earlier one.
    msg_writer::Properties written;
    std::string unlisted;
    for (const Property& property : properties) {
        if (property.withoutStream) {
            unlisted += msg_writer::propertyEntry(
                tagOf(property), property.bytes.size() + terminatorOf(property.type));
        } else {
            written[tagOf(property)] = pst_writer::PropertyValue{property.type, property.bytes};
        }
    }
    // Entries without a stream come after all the others, whatever their place in the list.
    return msg_writer::writeValues(storage, written, std::nullopt) + unlisted;
}

pst_writer::NameMap nameMapOf(const std::vector<Named>& named) {
    pst_writer::NameMap map;
    for (std::size_t i = 0; i < named.size(); ++i) {
        // Each name gets a GUID slot of its own, even when two share a set. That keeps slot and
        // number in step: the second name has its GUID at byte 16 and set number 4.
        map.guids.append(reinterpret_cast<const char*>(named[i].name.propertySet.data()), 16);
        map.entries.push_back({named[i].name.lid, static_cast<std::uint16_t>(kFirstListedSet + i),
                               static_cast<std::uint16_t>(named[i].property.id - kFirstNamedId)});
    }
    return map;
}

}  // namespace

Property unicode(std::uint16_t id, std::string_view utf8) {
    return {id, static_cast<std::uint16_t>(tags::kTypeUnicode), pst_writer::utf16Le(utf8)};
}

Property string8(std::uint16_t id, std::string_view bytes) {
    return {id, static_cast<std::uint16_t>(tags::kTypeString8), std::string(bytes)};
}

// The cast keeps the bits, so 0xFFFFFFFF is stored as four 0xFF bytes.
Property int32(std::uint16_t id, std::uint32_t value) {
    return {id, static_cast<std::uint16_t>(tags::kTypeInt32),
            pst_writer::int32Value(static_cast<std::int32_t>(value)).bytes};
}

Property binary(std::uint16_t id, std::string_view bytes) {
    return {id, static_cast<std::uint16_t>(tags::kTypeBinary), std::string(bytes)};
}

std::string write(const ItemFile& file) {
    msg_writer::CompoundFile out;
    msg_writer::Storage& root = out.root();
    std::vector<Property> properties = file.properties;
    // Named properties are stored like the rest; just the name map sets them apart.
    for (const Named& named : file.named) properties.push_back(named.property);
    std::string header(32, '\0');
    // One byte is filled, which covers up to 255 attachments.
    header[16] = static_cast<char>(file.attachments.size());  // attachment count
    // Runs even when propertyStream replaces the result, so the value streams exist beside the
    // replacement.
    const std::string stream = header + writeValues(root, properties);
    root.stream("__properties_version1.0", file.propertyStream.value_or(stream));
    if (!file.withoutNameMap) msg_writer::writeNameMap(root, nameMapOf(file.named), false);
    for (std::size_t i = 0; i < file.attachments.size(); ++i) {
        char name[40];
        // Eight uppercase hex digits: attachment 10 ends in "#0000000A".
        std::snprintf(name, sizeof name, "__attach_version1.0_#%08zX", i);
        msg_writer::Storage attachment = root.storage(name);
        // An attachment's property stream has a header of 8 bytes, against 32 at the top level.
        attachment.stream("__properties_version1.0",
                          std::string(8, '\0') + writeValues(attachment, file.attachments[i]));
        attachment.close();
    }
    std::string bytes = out.close();
    if (bytes.empty()) throw std::runtime_error("libgsf wrote no compound file");
    return bytes;
}

std::string mailFile(std::string_view messageClass, std::string_view subject,
                     std::string_view sender, std::string_view body) {
    ItemFile file;
    file.properties = {unicode(tags::kMessageClass, messageClass), unicode(tags::kSubject, subject),
                       unicode(tags::kSenderName, sender), unicode(tags::kBody, body)};
    return write(file);
}

}  // namespace msg_test
