/*
 * Works out the facts about a message once and puts them in two places: the message's own
 * properties and its row in the folder's contents table. messageFacts comes first; setEnvelope and
 * setSender fill the property context from its result, and contentsRow repeats many of the same
 * values as cells. A value changed on one side has to change on the other, or the folder's list
 * and the opened message disagree. messageSize needs the result of storing the body, so it comes
 * after that.
 */
#include "message_properties.h"

#include <algorithm>

#include "pst/format/property_tags.h"

namespace pst_writer {

namespace {

namespace tags = outlook::pst::tags;

// The time every generated item carries: 2024-01-15 09:30 UTC, plus a minute per item.
constexpr std::int64_t kBaseTime = 1705311000;
constexpr std::int32_t kImportanceNormal = 1;
constexpr std::int32_t kMessageFlagRead = 0x01;

// Applies only when the item names no class. The switch has no default label, so a compiler can
// warn when a new kind is not handled.
std::string defaultClass(ItemKind kind) {
    switch (kind) {
        case ItemKind::Mail:
            return "IPM.Note";
        case ItemKind::Meeting:
            return "IPM.Schedule.Meeting.Request";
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
    // The second character is 1 because the prefix length is 0. "Hello" becomes seven characters,
    // two markers and the text; a prefix of four characters would need 5 there. An empty subject
    // stays empty.
    return subject.empty() ? subject : std::string("\x01\x01") + subject;
}

}  // namespace

MessageFacts messageFacts(const Item& item, std::size_t ordinal) {
    MessageFacts facts;
    facts.messageClass = item.messageClass.empty() ? defaultClass(item.kind) : item.messageClass;
    facts.subject = item.subject;
    // Contacts often carry only a name, which then serves as the subject in the message and the
    // row.
    if (facts.subject.empty() && item.kind == ItemKind::Contact) facts.subject = item.fullName;
    // Ordinal 90 gives 11:00 UTC. The ordinal is a place within a folder, so items in different
    // folders can share a time.
    facts.when = kBaseTime + 60 * static_cast<std::int64_t>(ordinal);
    facts.mailLike = item.kind == ItemKind::Mail || item.kind == ItemKind::Meeting;
    for (const auto& r : item.to) {
        // The separator goes in only once there is text before it: Ann and Bob give "Ann; Bob".
        facts.displayTo += (facts.displayTo.empty() ? "" : "; ") + r.name;
    }
    return facts;
}

void setEnvelope(PropertyContextWriter& pc, const MessageFacts& facts,
                 const std::string& searchKey) {
    pc.set(tags::kMessageClass, unicodeValue(facts.messageClass));
    pc.set(tags::kSubject, unicodeValue(markedSubject(facts.subject)));
    // The topic is the plain subject, without the marker that kSubject carries.
    pc.set(tags::kConversationTopic, unicodeValue(facts.subject));
    pc.set(tags::kImportance, int32Value(kImportanceNormal));
    pc.set(tags::kSensitivity, int32Value(0));
    pc.set(tags::kMessageFlags, int32Value(kMessageFlagRead));
    pc.set(tags::kMessageStatus, int32Value(0));
    pc.set(tags::kCreationTime, timeValue(facts.when));
    pc.set(tags::kLastModificationTime, timeValue(facts.when));
    pc.set(tags::kSearchKey, binaryValue(searchKey));
}

void setSender(PropertyContextWriter& pc, const Item& item, const MessageFacts& facts) {
    // Leaving here also skips the submit and delivery times and the recipient names. Mail or a
    // meeting without a sender goes on and gets empty sender texts.
    if (item.senderName.empty() && item.senderAddress.empty() && !facts.mailLike) return;
    pc.set(tags::kSenderName, unicodeValue(item.senderName));
    pc.set(tags::kSenderEmailAddress, unicodeValue(item.senderAddress));
    pc.set(tags::kSenderAddressType, unicodeValue("SMTP"));
    // The sender and the one represented are the same here, so both sets of properties get equal
    // values.
    pc.set(tags::kSentRepresentingName, unicodeValue(item.senderName));
    pc.set(tags::kSentRepresentingEmailAddress, unicodeValue(item.senderAddress));
    pc.set(tags::kSentRepresentingAddressType, unicodeValue("SMTP"));
    pc.set(tags::kClientSubmitTime, timeValue(facts.when));
    pc.set(tags::kMessageDeliveryTime, timeValue(facts.when));
    pc.set(tags::kDisplayTo, unicodeValue(facts.displayTo));
}

std::int32_t messageSize(const Item& item, const MessageFacts& facts, std::size_t storedBody) {
    if (item.size) return *item.size;
    // Text counts double because Unicode strings take two bytes for most characters. With no
    // stored body and 130 bytes of text in all, the estimate is 512 + 260 = 772.
    const std::size_t estimate =
        512 + storedBody +
        2 * (facts.subject.size() + item.body.size() + item.senderName.size() +
             item.senderAddress.size() + item.fullName.size());
    // The limit is applied before the cast, so a huge body gives the largest 32-bit value and not
    // a negative size.
    return static_cast<std::int32_t>(std::min<std::size_t>(estimate, 0x7FFFFFFF));
}

TableRow contentsRow(const Item& item, const MessageFacts& facts, std::int32_t size) {
    TableRow row{
        {tagOf(tags::kImportance, tags::kTypeInt32), int32Value(kImportanceNormal)},
        {tagOf(tags::kMessageClass, tags::kTypeUnicode), unicodeValue(facts.messageClass)},
        {tagOf(tags::kSensitivity, tags::kTypeInt32), int32Value(0)},
        {tagOf(tags::kSubject, tags::kTypeUnicode), unicodeValue(markedSubject(facts.subject))},
        {tagOf(tags::kConversationTopic, tags::kTypeUnicode), unicodeValue(facts.subject)},
        {tagOf(tags::kMessageFlags, tags::kTypeInt32), int32Value(kMessageFlagRead)},
        {tagOf(tags::kMessageSize, tags::kTypeInt32), int32Value(size)},
        {tagOf(tags::kMessageStatus, tags::kTypeInt32), int32Value(0)},
        {tagOf(tags::kLastModificationTime, tags::kTypeTime), timeValue(facts.when)},
    };
    // Only mailLike decides here, while setSender also accepts other items that name a sender;
    // those have the properties but not these cells.
    if (facts.mailLike) {
        row[tagOf(tags::kClientSubmitTime, tags::kTypeTime)] = timeValue(facts.when);
        row[tagOf(tags::kMessageDeliveryTime, tags::kTypeTime)] = timeValue(facts.when);
        row[tagOf(tags::kSentRepresentingName, tags::kTypeUnicode)] = unicodeValue(item.senderName);
        row[tagOf(tags::kDisplayTo, tags::kTypeUnicode)] = unicodeValue(facts.displayTo);
    }
    return row;
}

}  // namespace pst_writer
