/*
 * Looks up the properties of one node by id. The constructor walks the B-tree on the node's heap
 * once and keeps each record's id, type and four-byte field in a sorted vector, which find
 * searches by halves. The value method then takes that field, according to the type, as the value
 * itself, a heap id or a subnode id. It loads the subnode list on first need and keeps it, so it
 * changes the object although it is const.
 */
#include "pst/ltp/property_context.h"

#include <algorithm>

#include "mapi/format_error.h"
#include "mapi/property_types.h"
#include "store/little_endian.h"

namespace outlook::pst {

namespace {

constexpr std::uint8_t kPropertyContextSignature = 0xBC;

// A value of at most the record's four bytes is kept in the record itself; the number is how
// many bytes of it, 0 for a value kept elsewhere.
std::size_t inlineSize(std::uint16_t type) {
    // Both a type without a fixed size and one wider than four bytes give 0.
    const std::optional<std::size_t> size = mapi::tags::fixedSizeOf(type);
    return size && *size <= 4 ? *size : 0;
}

}  // namespace

PropertyContext::PropertyContext(const NodeDatabase& database, const NodeEntry& node)
    : m_database(database), m_heap(database, node.data), m_subnodeList(node.subnodes) {
    if (m_heap.clientSignature() != kPropertyContextSignature) {
        throw mapi::FormatError("los datos de un nodo no son un contexto de propiedades");
    }
    m_heap.visitTree(m_heap.userRoot(), 2, [this](std::string_view key, std::string_view value) {
        if (value.size() < 6)
            throw mapi::FormatError(
                "los registros de un contexto de propiedades son demasiado cortos");
        // The two-byte key is the property id; the value holds the type in its first two bytes and
        // the field in the next four.
        m_entries.push_back({read16(key, 0), read16(value, 0), read32(value, 2)});
    });
    // Kept in key order by the file; a damaged file must not make lookups miss.
    if (!std::is_sorted(m_entries.begin(), m_entries.end(),
                        [](const Entry& a, const Entry& b) { return a.id < b.id; })) {
        // A stable sort keeps records with the same id in the order of the tree, so find returns
        // the first of them.
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry& a, const Entry& b) { return a.id < b.id; });
    }
}

const PropertyContext::Entry* PropertyContext::find(std::uint16_t id) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                     [](const Entry& e, std::uint16_t i) { return e.id < i; });
    if (it == m_entries.end() || it->id != id) return nullptr;
    return &*it;
}

std::optional<std::uint16_t> PropertyContext::typeOf(std::uint16_t id) const {
    const Entry* entry = find(id);
    if (!entry) return std::nullopt;
    return entry->type;
}

std::optional<mapi::PropertyValue> PropertyContext::value(std::uint16_t id) const {
    const Entry* entry = find(id);
    if (!entry) return std::nullopt;
    mapi::PropertyValue value;
    value.type = entry->type;
    // The field's bytes are put back lowest first: 0x0102 in a two-byte type becomes 02 01.
    if (const std::size_t size = inlineSize(entry->type); size > 0) {
        for (std::size_t i = 0; i < size; ++i) {
            value.bytes.push_back(static_cast<char>((entry->value >> (8 * i)) & 0xFF));
        }
        return value;
    }
    // A field of 0x20 names allocation 1 of block 0. A field of 0 also passes as a heap id and
    // gives an empty value, not an error.
    if (isHeapId(entry->value)) {
        value.bytes = std::string(m_heap.allocation(entry->value));
        return value;
    }
    if (!m_subnodes) m_subnodes = m_database.readSubnodes(m_subnodeList);
    const NodeEntry* subnode = findSubnode(*m_subnodes, entry->value);
    if (!subnode)
        throw mapi::FormatError(
            "el valor de una propiedad está en un subnodo que el elemento no tiene");
    value.bytes = m_database.readData(subnode->data);
    return value;
}

std::vector<std::uint16_t> PropertyContext::ids() const {
    std::vector<std::uint16_t> ids;
    ids.reserve(m_entries.size());
    for (const Entry& entry : m_entries) ids.push_back(entry.id);
    return ids;
}

}  // namespace outlook::pst
