/*
 * Turns one message's properties into a store record, in an order that matters: the code page is
 * settled and set on the properties before the texts below are read. The message class then gives
 * the item kind, which decides whether the sender name and the contact fields are read at all. A
 * text that is absent ends up as an empty string.
 */
#include "mapi/item_record_reader.h"

#include "mapi/item_properties.h"
#include "mapi/message_body.h"
#include "mapi/message_class.h"
#include "mapi/property_tags.h"
#include "store/item_kind.h"

namespace outlook::mapi {

namespace {

// A subject may start with U+0001 and a character giving the length of its prefix ("RE: ");
// both are bookkeeping, not text.
std::string withoutPrefixMarker(std::string subject) {
    if (subject.empty() || subject[0] != '\x01') return subject;
    std::size_t skip = 1;
    // A subject that is only the marker has no length character to drop and becomes empty.
    if (skip < subject.size()) {
        ++skip;
        // The length character can take several UTF-8 bytes, so its continuation bytes (10xxxxxx)
        // go with it: for 01 C2 85 41, skip moves from 1 to 2 to 3 and "A" is left.
        while (skip < subject.size() &&
               (static_cast<unsigned char>(subject[skip]) & 0xC0) == 0x80) {
            ++skip;
        }
    }
    return subject.substr(skip);
}

std::string textOr(const ItemProperties& properties, std::uint32_t id) {
    return properties.text(id).value_or(std::string());
}

}  // namespace

store::ItemRecord readItemRecord(ItemProperties properties, std::uint32_t defaultCodePage) {
    const std::uint32_t codePage = codePageOf(properties, defaultCodePage);
    properties.setCodePage(codePage);

    store::ItemRecord record;
    record.kind = itemKindOf(textOr(properties, tags::kMessageClass));
    record.subject = withoutPrefixMarker(textOr(properties, tags::kSubject));
    // An absent, zero or negative size leaves the record's default in place.
    if (const auto size = properties.integer(tags::kMessageSize); size && *size > 0) {
        record.size = static_cast<double>(*size);
    }
    record.body = messageBody(properties, codePage);
    if (store::traitsOf(record.kind).hasSender)
        record.senderName = textOr(properties, tags::kSenderName);
    if (record.kind == store::ItemKind::Contact) {
        record.fullName = textOr(properties, tags::kDisplayName);
        record.email1Address =
            properties.namedText(tags::kEmail1EmailAddress).value_or(std::string());
        record.mobileTelephoneNumber = textOr(properties, tags::kMobileTelephoneNumber);
        record.businessTelephoneNumber = textOr(properties, tags::kBusinessTelephoneNumber);
        record.homeTelephoneNumber = textOr(properties, tags::kHomeTelephoneNumber);
        record.personalHomePage = textOr(properties, tags::kPersonalHomePage);
    }
    return record;
}

}  // namespace outlook::mapi
