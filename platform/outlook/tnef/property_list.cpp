/*
 * Decodes the whole list in the constructor and copies each value into m_entries, so the bytes
 * passed in are not needed afterwards. Reader is the only way to the input: it moves forward
 * alone, and a read past the end throws, which abandons the construction. The lookups then scan
 * the entries in list order and return copies of the values.
 */
#include "tnef/property_list.h"

#include <algorithm>

#include "mapi/format_error.h"
#include "mapi/property_types.h"
#include "store/little_endian.h"

namespace outlook::tnef {

namespace {

constexpr std::uint32_t kFirstNamedId = 0x8000;
constexpr std::uint32_t kNameIsNumber = 0;

// The bytes of the list, read front to back; every read checks that it stays within them.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    std::uint32_t next32() { return read32(take(4), 0); }
    std::string_view take(std::uint64_t count) {
        // Compared with what is left rather than added to the offset, so a huge count cannot wrap
        // round. The offset never passes the size, so the subtraction cannot go below zero.
        if (count > m_bytes.size() - m_offset) {
            throw mapi::FormatError("la lista de propiedades pasa del final de su atributo");
        }
        const std::string_view taken = m_bytes.substr(m_offset, count);
        m_offset += count;
        return taken;
    }
    // Values are padded to a multiple of 4 bytes.
    std::string_view takePadded(std::uint64_t count) {
        const std::string_view taken = take(count);
        // A count of 5 skips 3 bytes; the outer remainder makes a count of 8 skip none instead of
        // 4. The padding must be present, even after the last value.
        take((4 - count % 4) % 4);
        return taken;
    }

private:
    std::string_view m_bytes;
    std::size_t m_offset = 0;
};

// The size of one value of a fixed-size type; the 16-bit ones are padded like the rest.
std::size_t fixedSizeOf(std::uint32_t type) {
    switch (type) {
        case mapi::tags::kTypeNull:
            return 0;
        case mapi::tags::kTypeInt16:
        case mapi::tags::kTypeBoolean:
            return 2;
        case mapi::tags::kTypeInt32:
        case mapi::tags::kTypeFloat:
        case mapi::tags::kTypeError:
            return 4;
        case mapi::tags::kTypeDouble:
        case mapi::tags::kTypeCurrency:
        case mapi::tags::kTypeApplicationTime:
        case mapi::tags::kTypeInt64:
        case mapi::tags::kTypeTime:
            return 8;
        case mapi::tags::kTypeGuid:
            return 16;
        default:
            throw mapi::FormatError("una propiedad es de un tipo desconocido");
    }
}

}  // namespace

PropertyList::PropertyList(std::string_view bytes) {
    Reader reader(bytes);
    const std::uint32_t count = reader.next32();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t tag = reader.next32();
        Entry entry;
        // Id in the high half, type in the low: 0x0037001F gives id 0x0037 and type 0x001F.
        entry.id = tag >> 16;
        entry.value.type = static_cast<std::uint16_t>(tag & 0xFFFF);
        if (entry.id >= kFirstNamedId) {
            mapi::tags::NamedId name{};
            const std::string_view guid = reader.take(name.propertySet.size());
            std::copy(guid.begin(), guid.end(), name.propertySet.begin());
            const std::uint32_t kind = reader.next32();
            if (kind == kNameIsNumber) {
                name.lid = reader.next32();
                entry.name = name;
            } else {
                // A name that is a string is read past only to reach the value. The entry keeps no
                // name, so namedValue() passes over it, while a lookup by id still finds it.
                reader.takePadded(reader.next32());
            }
        }
        // The flag is taken off only to choose the layout; the stored type keeps it, and typeOf()
        // reports it.
        const std::uint32_t type = entry.value.type & ~mapi::tags::kTypeMultiple;
        const bool multiValued = (entry.value.type & mapi::tags::kTypeMultiple) != 0;
        if (!mapi::tags::hasVariableLength(type) && !multiValued) {
            entry.value.bytes = std::string(reader.takePadded(fixedSizeOf(type)));
        } else {
            // Types of variable length have this count even when single-valued. A count of 0
            // leaves the bytes empty, but the property is still recorded.
            const std::uint32_t values = reader.next32();
            // Values of no size would let a forged count spin here without reading a byte.
            if (!mapi::tags::hasVariableLength(type) && fixedSizeOf(type) == 0) {
                m_entries.push_back(std::move(entry));
                continue;
            }
            for (std::uint32_t v = 0; v < values; ++v) {
                if (mapi::tags::hasVariableLength(type)) {
                    const std::uint32_t length = reader.next32();
                    const std::string_view data = reader.takePadded(length);
                    if (multiValued) {
                        // The length without its padding, low byte first on any host: 258 is
                        // stored as 02 01 00 00.
                        const char prefix[4] = {
                            static_cast<char>(length), static_cast<char>(length >> 8),
                            static_cast<char>(length >> 16), static_cast<char>(length >> 24)};
                        entry.value.bytes.append(prefix, sizeof prefix);
                    }
                    entry.value.bytes.append(data);
                } else {
                    // The padding is dropped here: three 16-bit values take 12 bytes of the list
                    // and 6 of the entry.
                    entry.value.bytes.append(reader.takePadded(fixedSizeOf(type)));
                }
            }
        }
        m_entries.push_back(std::move(entry));
    }
}

// With a repeated id the first entry wins. The pointer stays good because m_entries does not
// change after construction.
const PropertyList::Entry* PropertyList::find(std::uint32_t id) const {
    for (const Entry& entry : m_entries) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

std::optional<std::uint32_t> PropertyList::typeOf(std::uint32_t id) const {
    const Entry* entry = find(id);
    if (entry == nullptr) return std::nullopt;
    return entry->value.type;
}

std::optional<mapi::PropertyValue> PropertyList::value(std::uint32_t id) const {
    const Entry* entry = find(id);
    if (entry == nullptr) return std::nullopt;
    return entry->value;
}

std::optional<mapi::PropertyValue> PropertyList::namedValue(const mapi::tags::NamedId& name) const {
    for (const Entry& entry : m_entries) {
        if (entry.name && entry.name->propertySet == name.propertySet &&
            entry.name->lid == name.lid) {
            return entry.value;
        }
    }
    return std::nullopt;
}

}  // namespace outlook::tnef
