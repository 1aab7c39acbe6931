#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "property_context.h"
#include "pst_description.h"
#include "table_context.h"

// The properties every message has (its class, subject, flags and times), those of its sender,
// and the row that the folder's contents table keeps of them.
namespace pst_writer {

struct MessageFacts {
    std::string messageClass;
    std::string subject;    // as the item gives it; stored with Outlook's prefix marker
    std::int64_t when = 0;  // seconds since 1970
    bool mailLike = false;  // mail or a meeting: it has a sender and recipients
    std::string displayTo;  // the recipients' names, as PR_DISPLAY_TO lists them
};

// ordinal: the item's place in its folder, which its time follows.
MessageFacts messageFacts(const Item& item, std::size_t ordinal);

void setEnvelope(PropertyContextWriter& pc, const MessageFacts& facts,
                 const std::string& searchKey);
// Mail and meetings always have a sender, other items when they name one.
void setSender(PropertyContextWriter& pc, const Item& item, const MessageFacts& facts);

// PR_MESSAGE_SIZE: the item's own, or an estimate of the bytes it takes; storedBody is what
// its body takes beside its text (the compressed RTF).
std::int32_t messageSize(const Item& item, const MessageFacts& facts, std::size_t storedBody);

TableRow contentsRow(const Item& item, const MessageFacts& facts, std::int32_t size);

}  // namespace pst_writer
