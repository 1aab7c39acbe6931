/*
 * Reads property types and values from an item's first record set, which is opened once in the
 * constructor and used by every lookup. value() finds its entry by id and namedValue() by
 * searching the entries; both then go through readEntry, which checks the size and copies the
 * bytes. A property that is absent gives nullopt, while a libpff failure in finding or reading an
 * entry throws PffFailure.
 */
#include "libpff/libpff_properties.h"

#include <cstring>

#include "libpff/libpff_handles.h"
#include "pst/format/property_tags.h"

namespace outlook::pst {

namespace {

// From this id on, the file's own name-to-id map decides what a number means, so namedValue passes
// over anything lower.
constexpr std::uint32_t kFirstNamedId = 0x8000;

class LibpffProperties final : public mapi::PropertySource {
public:
    LibpffProperties(libpff_item_t* item, std::uint64_t maxValueBytes)
        : m_maxValueBytes(maxValueBytes) {
        PffError error;
        // If this throws, m_set is already constructed and its destructor still runs.
        if (libpff_item_get_record_set_by_index(item, 0, m_set.out(), error.out()) != 1) {
            throw PffFailure(error.text());
        }
    }

    std::optional<std::uint32_t> typeOf(std::uint32_t id) const override {
        PffRecordEntry entry;
        if (!find(id, entry)) return std::nullopt;
        PffError error;
        std::uint32_t type = 0;
        if (libpff_record_entry_get_value_type(entry.get(), &type, error.out()) != 1) {
            throw PffFailure(error.text());
        }
        // All 32 bits are returned here, while readEntry narrows the type to 16.
        return type;
    }

    std::optional<mapi::PropertyValue> value(std::uint32_t id) const override {
        PffRecordEntry entry;
        if (!find(id, entry)) return std::nullopt;
        return readEntry(entry.get());
    }

    std::optional<mapi::PropertyValue> namedValue(const tags::NamedId& name) const override {
        PffError error;
        int count = 0;
        if (libpff_record_set_get_number_of_entries(m_set.get(), &count, error.out()) != 1) {
            throw PffFailure(error.text());
        }
        // The id a named property has in this file is not known beforehand, so the entries are
        // tried in turn and the first that matches both number and property set is returned.
        for (int i = 0; i < count; ++i) {
            PffRecordEntry entry;
            PffError entryError;
            if (libpff_record_set_get_entry_by_index(m_set.get(), i, entry.out(),
                                                     entryError.out()) != 1) {
                // An entry that cannot be fetched ends the search with an exception. Failures
                // further down, in reading its id or its name, just move on to the next entry.
                throw PffFailure(entryError.text());
            }
            std::uint32_t id = 0;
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
            // The order of the tests matters: the number is asked for once the kind is known to be
            // numeric, and the GUID is compared once the call has filled it. Properties named by a
            // string are skipped. The same number under another property set is no match, so both
            // parts are needed.
            if (libpff_name_to_id_map_entry_get_type(mapped, &kind, nullptr) != 1 ||
                kind != LIBPFF_NAME_TO_ID_MAP_ENTRY_TYPE_NUMERIC ||
                libpff_name_to_id_map_entry_get_number(mapped, &number, nullptr) != 1 ||
                number != name.lid ||
                libpff_name_to_id_map_entry_get_guid(mapped, guid, sizeof guid, nullptr) != 1 ||
                std::memcmp(guid, name.propertySet.data(), sizeof guid) != 0) {
                continue;
            }
            return readEntry(entry.get());
        }
        return std::nullopt;
    }

private:
    bool find(std::uint32_t id, PffRecordEntry& entry) const {
        PffError error;
        // Ids below 0x8000 are the same in every file, so the name-to-id map has no say in them.
        const int found =
            libpff_record_set_get_entry_by_type(m_set.get(), id, 0, entry.out(),
                                                LIBPFF_ENTRY_VALUE_FLAG_MATCH_ANY_VALUE_TYPE |
                                                    LIBPFF_ENTRY_VALUE_FLAG_IGNORE_NAME_TO_ID_MAP,
                                                error.out());
        // The error is told apart from a plain miss: -1 throws, and other results but 1 return
        // false with nothing to read in entry.
        if (found == -1) throw PffFailure(error.text());
        return found == 1;
    }

    mapi::PropertyValue readEntry(libpff_record_entry_t* entry) const {
        // One error object serves the three calls below because the first failure throws, so it
        // never has to hold a second error.
        PffError error;
        std::uint32_t type = 0;
        if (libpff_record_entry_get_value_type(entry, &type, error.out()) != 1) {
            throw PffFailure(error.text());
        }
        mapi::PropertyValue value;
        value.type = static_cast<std::uint16_t>(type);
        std::size_t size = 0;
        if (libpff_record_entry_get_data_size(entry, &size, error.out()) != 1) {
            throw PffFailure(error.text());
        }
        // Checked before the resize, so that a false size costs no memory: with a limit of 1000
        // bytes, an entry of 1000 is read and one of 1001 throws.
        if (size > m_maxValueBytes) {
            throw PffFailure("un valor dice ocupar " + std::to_string(size) +
                             " bytes, más de los que tiene el archivo");
        }
        value.bytes.resize(size);
        // A value of no bytes skips the read and is returned with empty bytes, which a caller can
        // tell from the nullopt of an absent property.
        if (size > 0 &&
            libpff_record_entry_get_data(entry, reinterpret_cast<std::uint8_t*>(value.bytes.data()),
                                         size, error.out()) != 1) {
            throw PffFailure(error.text());
        }
        return value;
    }

    // Belongs to the item passed to the constructor, so this object must be destroyed before that
    // item is freed.
    PffRecordSet m_set;
    std::uint64_t m_maxValueBytes;
};

}  // namespace

std::unique_ptr<mapi::PropertySource> libpffProperties(libpff_item_t* item,
                                                       std::uint64_t maxValueBytes) {
    return std::make_unique<LibpffProperties>(item, maxValueBytes);
}

}  // namespace outlook::pst
