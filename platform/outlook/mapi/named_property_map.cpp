#include "mapi/named_property_map.h"

#include "mapi/format_error.h"
#include "store/little_endian.h"

namespace outlook::mapi {

namespace {

constexpr std::size_t kGuidSize = 16;
constexpr std::size_t kEntrySize = 8;
constexpr std::uint32_t kFirstNamedId = 0x8000;

// The two property sets an entry names by number instead of by place in the GUID stream.
constexpr std::array<std::uint8_t, 16> kPsMapi = {0x28, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                  0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::array<std::uint8_t, 16> kPsPublicStrings = {
    0x29, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

}  // namespace

NamedPropertyMap::NamedPropertyMap(std::string_view guids, std::string_view entries) {
    if (guids.size() % kGuidSize != 0 || entries.size() % kEntrySize != 0) {
        throw FormatError("la tabla de propiedades con nombre tiene un tamaño imposible");
    }
    for (std::size_t at = 0; at < entries.size(); at += kEntrySize) {
        const std::uint32_t lid = read32(entries, at);
        const std::uint16_t kindAndSet = read16(entries, at + 4);
        const std::uint16_t index = read16(entries, at + 6);
        if ((kindAndSet & 1) != 0) continue;  // a name given as a string
        const std::size_t set = kindAndSet >> 1;
        std::array<std::uint8_t, 16> guid{};
        if (set == 1) {
            guid = kPsMapi;
        } else if (set == 2) {
            guid = kPsPublicStrings;
        } else if (set >= 3 && (set - 3 + 1) * kGuidSize <= guids.size()) {
            for (std::size_t i = 0; i < kGuidSize; ++i) {
                guid[i] = read8(guids, (set - 3) * kGuidSize + i);
            }
        } else {
            continue;  // a set the file does not list: no name of ours can match it
        }
        if (index >= kFirstNamedId) continue;  // its id would not be a named property's
        m_ids.emplace(std::make_pair(guid, lid), static_cast<std::uint16_t>(kFirstNamedId + index));
    }
}

std::optional<std::uint16_t> NamedPropertyMap::idOf(const tags::NamedId& name) const {
    const auto found = m_ids.find({name.propertySet, name.lid});
    if (found == m_ids.end()) return std::nullopt;
    return found->second;
}

}  // namespace outlook::mapi
