/*
 * Gives the named properties their ids and writes the map by which a reader finds the name behind
 * each id. Both come from one list: a name's position there sets its id in namedPropertyId and its
 * property index in the map. writeNameToIdMap takes the entries from nameMap, lays each out with
 * entryRecord, and stores the records both in one stream and in hash buckets.
 */
#include "named_properties.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "little_endian.h"
#include "property_context.h"

namespace pst_writer {

namespace {

namespace tags = outlook::pst::tags;

// Position is meaning here: the last name, kLocation, has index 10 and so id 0x800A. Adding at the
// end keeps the existing ids.
constexpr tags::NamedId kNamedProperties[] = {
    tags::kEmail1EmailAddress,
    tags::kEmail1DisplayName,
    tags::kEmail1AddressType,
    tags::kEmail1OriginalDisplayName,
    tags::kFileUnder,
    tags::kDistributionListName,
    tags::kDistributionListOneOffMembers,
    tags::kDistributionListMembers,
    tags::kAppointmentStartWhole,
    tags::kAppointmentEndWhole,
    tags::kLocation,
};
constexpr std::uint16_t kFirstNamedId = 0x8000;
constexpr std::uint32_t kNameBuckets = 251;
// The first property-set index the name map gives to a GUID of its own; 1 and 2 are PS_MAPI
// and PS_PUBLIC_STRINGS.
constexpr std::uint16_t kFirstOwnGuid = 3;

bool same(const tags::NamedId& a, const tags::NamedId& b) {
    // The number alone is not enough, since different property sets may use the same one.
    return a.lid == b.lid && a.propertySet == b.propertySet;
}

std::string guidBytes(const std::array<std::uint8_t, 16>& guid) {
    return std::string(guid.begin(), guid.end());
}

}  // namespace

std::uint16_t namedPropertyId(const tags::NamedId& name) {
    for (std::size_t i = 0; i < std::size(kNamedProperties); ++i) {
        if (same(kNamedProperties[i], name)) return static_cast<std::uint16_t>(kFirstNamedId + i);
    }
    throw std::logic_error("a named property the writer does not map");
}

NameMap nameMap() {
    // The property sets in the order they first appear in the list.
    std::vector<std::string> sets;
    NameMap map;
    for (std::uint16_t i = 0; i < std::size(kNamedProperties); ++i) {
        const auto& named = kNamedProperties[i];
        const std::string set = guidBytes(named.propertySet);
        std::size_t position = 0;
        while (position < sets.size() && sets[position] != set) ++position;
        if (position == sets.size()) sets.push_back(set);
        // The first set found gets index 3, the next 4; names of one set share its index.
        map.entries.push_back({named.lid, static_cast<std::uint16_t>(position + kFirstOwnGuid), i});
    }
    for (const auto& set : sets) map.guids += set;
    return map;
}

std::string entryRecord(const NamedEntry& entry) {
    std::string record;
    put32(record, entry.lid);
    // Index 3 is stored as 6.
    put16(record, static_cast<std::uint16_t>(entry.guidIndex << 1));  // numeric: the low bit clear
    put16(record, entry.propertyIndex);
    return record;
}

NodeBlocks writeNameToIdMap(NodeDatabase& file) {
    const NameMap map = nameMap();
    PropertyContextWriter pc;
    pc.set(tags::kNameidBucketCount, int32Value(kNameBuckets));
    std::string entries;
    std::vector<std::string> buckets(kNameBuckets);
    for (const auto& entry : map.entries) {
        const std::string record = entryRecord(entry);
        entries += record;
        // The hash uses the same shifted index as the record. A lid of 0x8005 with index 3 gives
        // 0x8005 ^ 6 = 32771, and bucket 141. Records that meet in a bucket follow one another.
        buckets[(entry.lid ^ (std::uint32_t(entry.guidIndex) << 1)) % kNameBuckets] += record;
    }
    pc.set(tags::kNameidStreamGuid, binaryValue(map.guids));
    pc.set(tags::kNameidStreamEntry, binaryValue(entries));
    // Empty because every name in the list is a number, not a string.
    pc.set(tags::kNameidStreamString, binaryValue({}));
    for (std::uint32_t i = 0; i < kNameBuckets; ++i) {
        // Empty buckets are set too, so the ids from the base up have no gaps.
        pc.set(static_cast<std::uint16_t>(tags::kNameidBucketBase + i), binaryValue(buckets[i]));
    }
    return pc.write(file);
}

}  // namespace pst_writer
