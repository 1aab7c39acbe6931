/*
 * Reads the properties of one libpff item out of its first record set, which the constructor opens
 * and the object then holds. A lookup by id goes through find and readEntry, which copies the
 * entry's type and raw bytes into a Value; text and integer then interpret that Value by its type,
 * and bytes hands it out as it is. A property that is absent gives nullopt, whereas a libpff error
 * while finding or copying a value throws PffFailure.
 */
#include "pst/item_properties.h"

#include <cstring>

#include "pst/code_page_text.h"

namespace outlook::pst {

namespace {

// Ids from here up are handed out file by file, so namedText has to ask what each one maps to.
constexpr std::uint32_t kFirstNamedId = 0x8000;

// Drops whole units only, so that UTF-16 text keeps the zero high byte of its last character: with
// unit 2, the bytes 41 00 00 00 become 41 00, where cutting byte by byte would leave a lone 41.
void dropTrailingNuls(std::string& bytes, std::size_t unit) {
    while (bytes.size() >= unit &&
           bytes.find_first_not_of('\0', bytes.size() - unit) == std::string::npos) {
        bytes.resize(bytes.size() - unit);
    }
}

// The width must be from 1 to 8 and no more than the bytes there are; integer sees to both. As an
// example, FE FF with width 2 is put together as 0xFFFE, has its top bit set and comes out as -2.
std::int64_t littleEndian(const std::string& bytes, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        // The cast to unsigned char matters where char is signed: a byte from 0x80 up would
        // otherwise widen to a negative number and set all the bits above its own.
        value |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    // Sign-extend the narrow MAPI integer types, which are signed.
    if (width < 8 && (value >> (8 * width - 1)) != 0) value |= ~std::uint64_t(0) << (8 * width);
    return static_cast<std::int64_t>(value);
}

}  // namespace

ItemProperties::ItemProperties(libpff_item_t* item, std::uint64_t maxValueBytes)
    : m_maxValueBytes(maxValueBytes) {
    PffError error;
    // Any result but 1 throws, so the other methods can count on m_set being there.
    if (libpff_item_get_record_set_by_index(item, 0, m_set.out(), error.out()) != 1) {
        throw PffFailure(error.text());
    }
}

std::optional<std::string> ItemProperties::text(std::uint32_t id) const {
    const auto value = read(id);
    if (!value) return std::nullopt;
    return asText(*value);
}

// No look at the type and no trimming: a string read this way keeps its stored encoding and any
// final NULs.
std::optional<std::string> ItemProperties::bytes(std::uint32_t id) const {
    auto value = read(id);
    if (!value) return std::nullopt;
    return std::move(value->bytes);
}

// Asks for the type without copying the data, so a caller can choose between text and bytes first.
std::optional<std::uint32_t> ItemProperties::valueType(std::uint32_t id) const {
    PffRecordEntry entry;
    if (!find(id, entry)) return std::nullopt;
    PffError error;
    std::uint32_t type = 0;
    if (libpff_record_entry_get_value_type(entry.get(), &type, error.out()) != 1) {
        throw PffFailure(error.text());
    }
    return type;
}

// The stored type decides how many bytes count; a property of a type not listed here gives
// nullopt, just as an absent one does.
std::optional<std::int64_t> ItemProperties::integer(std::uint32_t id) const {
    const auto value = read(id);
    if (!value) return std::nullopt;
    std::size_t width = 0;
    switch (value->type) {
        case 0x000B:
            width = 1;
            break;
        case 0x0002:
            width = 2;
            break;
        case tags::kTypeInt32:
            width = 4;
            break;
        case tags::kTypeInt64:
            width = 8;
            break;
        default:
            return std::nullopt;
    }
    // A value shorter than its type needs is treated as absent, which keeps littleEndian from
    // reading past the end; extra bytes are ignored.
    if (value->bytes.size() < width) return std::nullopt;
    return littleEndian(value->bytes, width);
}

// Goes through the entries one by one, since the id a named property has in this file is not known
// beforehand. The first entry that matches ends the search, even when it holds no string and the
// result is nullopt.
std::optional<std::string> ItemProperties::namedText(const tags::NamedId& name) const {
    PffError error;
    int count = 0;
    if (libpff_record_set_get_number_of_entries(m_set.get(), &count, error.out()) != 1) {
        throw PffFailure(error.text());
    }
    for (int i = 0; i < count; ++i) {
        PffRecordEntry entry;
        PffError entryError;
        if (libpff_record_set_get_entry_by_index(m_set.get(), i, entry.out(), entryError.out()) !=
            1) {
            throw PffFailure(entryError.text());
        }
        std::uint32_t id = 0;
        // No error object is passed here or in the map lookups below: an entry that cannot be
        // identified is skipped, and the search goes on with the next.
        if (libpff_record_entry_get_entry_type(entry.get(), &id, nullptr) != 1 ||
            id < kFirstNamedId) {
            continue;
        }
        // The map entry belongs to the file; it is only looked at here.
        libpff_name_to_id_map_entry_t* mapped = nullptr;
        if (libpff_record_entry_get_name_to_id_map_entry(entry.get(), &mapped, nullptr) != 1 ||
            mapped == nullptr) {
            continue;
        }
        std::uint8_t kind = 0;
        std::uint32_t number = 0;
        std::uint8_t guid[16] = {};
        // The kind comes first because an entry named by a string has no number to compare. Number
        // and GUID must both match, as different property sets may use the same number.
        if (libpff_name_to_id_map_entry_get_type(mapped, &kind, nullptr) != 1 ||
            kind != LIBPFF_NAME_TO_ID_MAP_ENTRY_TYPE_NUMERIC ||
            libpff_name_to_id_map_entry_get_number(mapped, &number, nullptr) != 1 ||
            number != name.lid ||
            libpff_name_to_id_map_entry_get_guid(mapped, guid, sizeof guid, nullptr) != 1 ||
            std::memcmp(guid, name.propertySet.data(), sizeof guid) != 0) {
            continue;
        }
        return asText(readEntry(entry.get()));
    }
    return std::nullopt;
}

// Tells absent from failed: 0 from libpff returns false and leaves nothing to read in entry, while
// -1 throws. The value type passed is 0 because the flags make any type match.
bool ItemProperties::find(std::uint32_t id, PffRecordEntry& entry) const {
    PffError error;
    // Ids below 0x8000 are the same in every file, so the name-to-id map has no say in them.
    const int found =
        libpff_record_set_get_entry_by_type(m_set.get(), id, 0, entry.out(),
                                            LIBPFF_ENTRY_VALUE_FLAG_MATCH_ANY_VALUE_TYPE |
                                                LIBPFF_ENTRY_VALUE_FLAG_IGNORE_NAME_TO_ID_MAP,
                                            error.out());
    if (found == -1) throw PffFailure(error.text());
    return found == 1;
}

std::optional<ItemProperties::Value> ItemProperties::read(std::uint32_t id) const {
    PffRecordEntry entry;
    if (!find(id, entry)) return std::nullopt;
    return readEntry(entry.get());
}

ItemProperties::Value ItemProperties::readEntry(libpff_record_entry_t* entry) const {
    PffError error;
    Value value;
    if (libpff_record_entry_get_value_type(entry, &value.type, error.out()) != 1) {
        throw PffFailure(error.text());
    }
    std::size_t size = 0;
    if (libpff_record_entry_get_data_size(entry, &size, error.out()) != 1) {
        throw PffFailure(error.text());
    }
    // Checked before the resize, so that a damaged size cannot ask for a huge allocation.
    if (size > m_maxValueBytes) {
        throw PffFailure("un valor dice ocupar " + std::to_string(size) +
                         " bytes, más de los que tiene el archivo");
    }
    value.bytes.resize(size);
    // An empty value is valid and keeps its type; there is no data to ask libpff for.
    if (size > 0 &&
        libpff_record_entry_get_data(entry, reinterpret_cast<std::uint8_t*>(value.bytes.data()),
                                     size, error.out()) != 1) {
        throw PffFailure(error.text());
    }
    return value;
}

// Only the two string types give text. The value is const, so the trimming works on a copy.
std::optional<std::string> ItemProperties::asText(const Value& value) const {
    std::string bytes = value.bytes;
    if (value.type == tags::kTypeUnicode) {
        dropTrailingNuls(bytes, 2);
        return utf16LeToUtf8(bytes);
    }
    if (value.type == tags::kTypeString8) {
        dropTrailingNuls(bytes, 1);
        return codePageToUtf8(bytes, m_codePage);
    }
    return std::nullopt;
}

// The message's own code page wins over the internet one; a missing, zero or negative value passes
// the choice on. With 0 in the first and 1252 in the second the result is 1252, and with neither
// usable it is the fallback.
std::uint32_t codePageOf(const ItemProperties& properties, std::uint32_t fallback) {
    for (const auto id : {tags::kMessageCodePage, tags::kInternetCodePage}) {
        if (const auto codePage = properties.integer(id); codePage && *codePage > 0) {
            return static_cast<std::uint32_t>(*codePage);
        }
    }
    return fallback;
}

}  // namespace outlook::pst
