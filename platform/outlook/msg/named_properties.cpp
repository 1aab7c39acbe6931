#include "msg/named_properties.h"

#include <string>

#include "mapi/format_error.h"
#include "store/little_endian.h"

namespace outlook::msg {

namespace {

constexpr std::size_t kGuidSize = 16;
constexpr std::size_t kEntrySize = 8;

// The first two property sets are not in the GUID stream: they have fixed indexes.
constexpr std::array<std::uint8_t, 16> kPsMapi = {0x28, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                  0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::array<std::uint8_t, 16> kPsPublicStrings = {
    0x29, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

}  // namespace

NamedProperties::NamedProperties(const std::optional<Storage>& storage) {
    if (!storage) return;
    const std::string guids = storage->stream("__substg1.0_00020102").value_or(std::string());
    const std::string entries = storage->stream("__substg1.0_00030102").value_or(std::string());
    if (guids.size() % kGuidSize != 0 || entries.size() % kEntrySize != 0) {
        throw mapi::FormatError("la tabla de propiedades con nombre tiene un tamaño imposible");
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
        if (index > 0x7FFF) continue;
        m_ids.emplace(std::make_pair(guid, lid), static_cast<std::uint16_t>(0x8000 + index));
    }
}

std::optional<std::uint16_t> NamedProperties::idOf(const mapi::tags::NamedId& name) const {
    const auto found = m_ids.find({name.propertySet, name.lid});
    if (found == m_ids.end()) return std::nullopt;
    return found->second;
}

}  // namespace outlook::msg
