#include "pst/messaging/name_to_id_map.h"

#include <algorithm>

#include "mapi/format_error.h"
#include "pst/ltp/property_context.h"
#include "store/little_endian.h"

namespace outlook::pst {

namespace {

constexpr std::uint16_t kGuidStream = 0x0002;
constexpr std::uint16_t kEntryStream = 0x0003;
constexpr std::uint16_t kFirstNamedId = 0x8000;
constexpr std::size_t kEntrySize = 8;
// The two property sets an entry names by number instead of by place in the GUID stream.
constexpr std::array<std::uint8_t, 16> kPsMapi = {0x28, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                  0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::array<std::uint8_t, 16> kPsPublicStrings = {
    0x29, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

}  // namespace

NameToIdMap::NameToIdMap(const NodeDatabase& database) {
    try {
        read(database);
    } catch (const mapi::FormatError& failure) {
        m_ids.clear();
        m_failure = std::string("el mapa de propiedades con nombre del archivo está dañado (") +
                    failure.what() + ")";
    }
}

void NameToIdMap::read(const NodeDatabase& database) {
    const auto node = database.findNode(kNameToIdMapNode);
    if (!node) return;
    const PropertyContext context(database, *node);
    const auto guids = context.value(kGuidStream);
    const auto entries = context.value(kEntryStream);
    if (!entries) return;
    const std::string_view bytes = entries->bytes;
    for (std::size_t at = 0; at + kEntrySize <= bytes.size(); at += kEntrySize) {
        const std::uint16_t guidAndKind = read16(bytes, at + 4);
        if ((guidAndKind & 1) != 0) continue;  // named by a string
        const std::size_t guid = guidAndKind >> 1;
        std::array<std::uint8_t, 16> set{};
        if (guid == 1) {
            set = kPsMapi;
        } else if (guid == 2) {
            set = kPsPublicStrings;
        } else if (guid >= 3 && guids && (guid - 3 + 1) * 16 <= guids->bytes.size()) {
            std::copy_n(guids->bytes.begin() + static_cast<std::ptrdiff_t>((guid - 3) * 16), 16,
                        set.begin());
        } else {
            continue;
        }
        const std::uint16_t index = read16(bytes, at + 6);
        m_ids.emplace(std::make_pair(set, read32(bytes, at)),
                      static_cast<std::uint16_t>(kFirstNamedId + index));
    }
}

std::optional<std::uint16_t> NameToIdMap::idOf(const tags::NamedId& name) const {
    if (m_failure) throw mapi::FormatError(*m_failure);
    const auto it = m_ids.find({name.propertySet, name.lid});
    if (it == m_ids.end()) return std::nullopt;
    return it->second;
}

}  // namespace outlook::pst
