#include "msg/item_file.h"

#include <map>
#include <memory>
#include <optional>

#include "mapi/code_page_text.h"
#include "mapi/format_error.h"
#include "mapi/item_properties.h"
#include "mapi/item_record_reader.h"
#include "mapi/property_source.h"
#include "msg/compound_file.h"
#include "msg/named_properties.h"
#include "msg/property_stream.h"

namespace outlook::msg {

namespace {

namespace tags = mapi::tags;

// Types whose value lies in the property stream's entry itself; every other type is kept in a
// stream of its own.
bool isFixedSize(std::uint16_t type) {
    switch (type) {
        case tags::kTypeInt16:
        case tags::kTypeInt32:
        case tags::kTypeFloat:
        case tags::kTypeDouble:
        case tags::kTypeCurrency:
        case tags::kTypeApplicationTime:
        case tags::kTypeError:
        case tags::kTypeBoolean:
        case tags::kTypeInt64:
        case tags::kTypeTime:
            return true;
        default:
            return false;
    }
}

// The size an entry gives a value that is empty: its terminator alone, for strings.
std::uint32_t emptySizeOf(std::uint16_t type) {
    if (type == tags::kTypeUnicode) return 2;
    if (type == tags::kTypeString8) return 1;
    return 0;
}

// The top-level item's properties. The named-property map is read the first time a named
// property is asked for: most items never ask.
class ItemFileProperties final : public mapi::PropertySource {
public:
    explicit ItemFileProperties(Storage root)
        : m_root(std::move(root)), m_entries(readEntries(m_root)) {}

    std::optional<std::uint32_t> typeOf(std::uint32_t id) const override {
        if (id > 0xFFFF) return std::nullopt;
        const auto found = m_entries.find(static_cast<std::uint16_t>(id));
        if (found == m_entries.end()) return std::nullopt;
        return found->second.type;
    }

    std::optional<mapi::PropertyValue> value(std::uint32_t id) const override {
        if (id > 0xFFFF) return std::nullopt;
        const auto found = m_entries.find(static_cast<std::uint16_t>(id));
        if (found == m_entries.end()) return std::nullopt;
        const PropertyEntry& entry = found->second;
        mapi::PropertyValue value{entry.type, {}};
        if (isFixedSize(entry.type)) {
            for (int i = 0; i < 8; ++i) value.bytes.push_back(char(entry.value >> (8 * i)));
            return value;
        }
        // A writer keeps a stream for each variable-size value it lists, but some leave out
        // the stream of a value that is empty, which loses nothing; any other missing stream
        // was lost from a damaged directory. Only the lower half of the entry is the size.
        const std::string name = valueStreamName((std::uint32_t(found->first) << 16) | entry.type);
        auto bytes = m_root.stream(name);
        if (!bytes && static_cast<std::uint32_t>(entry.value) <= emptySizeOf(entry.type)) {
            return value;
        }
        if (!bytes)
            throw mapi::FormatError("falta el flujo " + name + ", que sus propiedades citan");
        value.bytes = std::move(*bytes);
        return value;
    }

    std::optional<mapi::PropertyValue> namedValue(const tags::NamedId& name) const override {
        if (!m_names) m_names = readNamedProperties(m_root.storage("__nameid_version1.0"));
        const auto id = m_names->idOf(name);
        if (!id) return std::nullopt;
        return value(*id);
    }

private:
    static std::map<std::uint16_t, PropertyEntry> readEntries(const Storage& root) {
        const auto stream = root.stream("__properties_version1.0");
        if (!stream) throw mapi::FormatError("no tiene el flujo de propiedades de un elemento");
        return readPropertyStream(*stream, kTopLevelHeaderSize);
    }

    Storage m_root;
    std::map<std::uint16_t, PropertyEntry> m_entries;
    mutable std::optional<mapi::NamedPropertyMap> m_names;
};

store::ItemRecord readItem(Storage root, double fileSize) {
    store::ItemRecord record = mapi::readItemRecord(
        mapi::ItemProperties(std::make_unique<ItemFileProperties>(std::move(root))),
        mapi::kWindows1252);
    if (record.size <= 0) record.size = fileSize;
    return record;
}

std::string messageClassIn(Storage root) {
    const mapi::ItemProperties properties(std::make_unique<ItemFileProperties>(std::move(root)));
    return properties.text(tags::kMessageClass).value_or(std::string());
}

}  // namespace

store::ItemRecord readItemFile(std::string_view bytes) {
    return readItem(openCompoundFile(bytes), static_cast<double>(bytes.size()));
}

store::ItemRecord readItemFileAt(const std::filesystem::path& file) {
    std::error_code failed;
    const auto size = std::filesystem::file_size(file, failed);
    return readItem(openCompoundFile(file), failed ? 0.0 : static_cast<double>(size));
}

std::string messageClassOf(std::string_view bytes) {
    return messageClassIn(openCompoundFile(bytes));
}

std::string messageClassAt(const std::filesystem::path& file) {
    return messageClassIn(openCompoundFile(file));
}

}  // namespace outlook::msg
