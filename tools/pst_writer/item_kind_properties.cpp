/*
 * Adds the properties that depend on an item's kind to a message's property context. The functions
 * only set values on the writer they are given; storing the context is left to the caller. Names
 * without a fixed tag go through namedPropertyId, which gives the id that the file's name map
 * lists and throws for a name outside its list, so a new named property has to be added there
 * first.
 */
#include "item_kind_properties.h"

#include <utility>
#include <vector>

#include "entry_ids.h"
#include "named_properties.h"
#include "pst/format/property_tags.h"

namespace pst_writer {

namespace tags = outlook::pst::tags;

void setContactProperties(PropertyContextWriter& pc, const Item& item) {
    pc.set(tags::kDisplayName, unicodeValue(item.fullName));
    pc.set(namedPropertyId(tags::kFileUnder), unicodeValue(item.fullName));
    // The email properties go in as a group or not at all, so a contact without an address has no
    // half-filled entry.
    if (!item.email1Address.empty()) {
        pc.set(namedPropertyId(tags::kEmail1EmailAddress), unicodeValue(item.email1Address));
        pc.set(namedPropertyId(tags::kEmail1AddressType), unicodeValue("SMTP"));
        pc.set(namedPropertyId(tags::kEmail1DisplayName), unicodeValue(item.fullName));
        pc.set(namedPropertyId(tags::kEmail1OriginalDisplayName), unicodeValue(item.email1Address));
    }
    const std::pair<std::uint32_t, const std::string*> fields[] = {
        {tags::kMobileTelephoneNumber, &item.mobileTelephoneNumber},
        {tags::kBusinessTelephoneNumber, &item.businessTelephoneNumber},
        {tags::kHomeTelephoneNumber, &item.homeTelephoneNumber},
        {tags::kPersonalHomePage, &item.personalHomePage},
    };
    for (const auto& [id, value] : fields) {
        // A blank field is left out rather than stored as empty text.
        if (!value->empty()) pc.set(static_cast<std::uint16_t>(id), unicodeValue(*value));
    }
}

void setDistributionListProperties(PropertyContextWriter& pc, const Item& item) {
    pc.set(tags::kDisplayName, unicodeValue(item.subject));
    pc.set(namedPropertyId(tags::kDistributionListName), unicodeValue(item.subject));
    std::vector<std::string> members;
    for (const auto& member : item.members) {
        members.push_back(oneOffEntryId(member.name, member.address));
    }
    // Both properties get the same entry ids in the same order, so a given position means the same
    // member in either.
    pc.set(namedPropertyId(tags::kDistributionListMembers), multipleBinaryValue(members));
    pc.set(namedPropertyId(tags::kDistributionListOneOffMembers), multipleBinaryValue(members));
}

void setAppointmentProperties(PropertyContextWriter& pc, const Item& item) {
    pc.set(namedPropertyId(tags::kAppointmentStartWhole), timeValue(item.startTime));
    pc.set(namedPropertyId(tags::kAppointmentEndWhole), timeValue(item.endTime));
    // The times are stored under named ids and again under fixed tags; the two pairs must stay
    // equal.
    pc.set(tags::kStartDate, timeValue(item.startTime));
    pc.set(tags::kEndDate, timeValue(item.endTime));
    pc.set(namedPropertyId(tags::kLocation), unicodeValue(item.location));
}

}  // namespace pst_writer
