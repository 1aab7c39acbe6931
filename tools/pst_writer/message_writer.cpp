/*
 * Turns one item into one message node: its facts are worked out, its properties gathered in a
 * single context, and the context stored with the recipient table beneath it. The returned row is
 * built from the same facts and size, so it agrees with the node.
 */
#include "message_writer.h"

#include "item_kind_properties.h"
#include "message_body.h"
#include "message_properties.h"
#include "pst/format/property_tags.h"
#include "recipient_table.h"
#include "store_nodes.h"

namespace pst_writer {

TableRow writeMessage(NodeDatabase& file, const EntryIds& ids, const Item& item, Nid nid,
                      Nid parent, std::size_t ordinal) {
    const MessageFacts facts = messageFacts(item, ordinal);
    PropertyContextWriter pc;
    setEnvelope(pc, facts, ids.searchKeyOf(nid));
    setSender(pc, item, facts);
    const std::size_t storedBody = setBody(pc, item);
    switch (item.kind) {
        case ItemKind::Contact:
            setContactProperties(pc, item);
            break;
        case ItemKind::DistributionList:
            setDistributionListProperties(pc, item);
            break;
        case ItemKind::Appointment:
        case ItemKind::Meeting:
            setAppointmentProperties(pc, item);
            break;
        case ItemKind::Mail:
        case ItemKind::Other:
            break;
    }
    const std::int32_t size = messageSize(item, facts, storedBody);
    // The size has to wait for setBody, which alone knows the compressed RTF's length, and must be
    // set before pc.write stores the context.
    pc.set(outlook::pst::tags::kMessageSize, int32Value(size));
    // Written first because the node refers to its blocks, and for every kind of item, even with
    // no recipients.
    const NodeBlocks recipients = writeRecipientTable(file, item.to);
    file.addNode(nid, pc.write(file, {{kRecipientTable, recipients}}), parent);
    return contentsRow(item, facts, size);
}

}  // namespace pst_writer
