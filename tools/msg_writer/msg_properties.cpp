/*
 * Turns an item's description into the property sets of its .msg file: one for the message and one
 * for each recipient. The setters shared with the .pst writer fill a property context, which is
 * then copied into maps keyed by full property tag.
 */
#include "msg_properties.h"

#include "item_kind_properties.h"
#include "message_body.h"
#include "message_properties.h"
#include "pst/format/property_tags.h"
#include "recipient_table.h"

namespace msg_writer {

namespace {

namespace tags = outlook::pst::tags;
using pst_writer::int32Value;
using pst_writer::ItemKind;
using pst_writer::tagOf;

// A message's search key: unique among the files the writer makes from one description.
std::string searchKey(std::size_t ordinal) {
    // The prefix is 16 characters long and the key is padded with NULs to a multiple of 16:
    // ordinal 7 gives 17 characters, so 32 bytes.
    std::string key = "msg-writer-item-";
    key += std::to_string(ordinal);
    key.resize(16 * ((key.size() + 15) / 16), '\0');
    return key;
}

}  // namespace

MsgContent msgContent(const pst_writer::Item& item, std::size_t ordinal) {
    const pst_writer::MessageFacts facts = pst_writer::messageFacts(item, ordinal);
    pst_writer::PropertyContextWriter pc;
    pst_writer::setEnvelope(pc, facts, searchKey(ordinal));
    pst_writer::setSender(pc, item, facts);
    // The stored size of the body is needed again for the message size, so the body is set first.
    const std::size_t storedBody = pst_writer::setBody(pc, item);
    switch (item.kind) {
        case ItemKind::Contact:
            pst_writer::setContactProperties(pc, item);
            break;
        case ItemKind::DistributionList:
            pst_writer::setDistributionListProperties(pc, item);
            break;
        case ItemKind::Appointment:
        case ItemKind::Meeting:
            pst_writer::setAppointmentProperties(pc, item);
            break;
        case ItemKind::Mail:
        case ItemKind::Other:
            break;
    }
    pc.set(tags::kMessageSize, int32Value(pst_writer::messageSize(item, facts, storedBody)));
    // Outlook saves the subject of an item file whole, without the prefix marker of a .pst.
    pc.set(tags::kSubject, pst_writer::unicodeValue(facts.subject));

    MsgContent content;
    // The context goes by property id, the file by tag, with the id in the upper 16 bits and the
    // type in the lower: id 0x1000 with type 0x0102 becomes 0x10000102.
    for (const auto& [id, value] : pc.values()) content.message[tagOf(id, value.type)] = value;
    for (const auto& recipient : item.to) {
        const pst_writer::TableRow row = pst_writer::recipientProperties(recipient);
        content.recipients.emplace_back(row.begin(), row.end());
    }
    return content;
}

}  // namespace msg_writer
