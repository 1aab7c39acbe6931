#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mapi/property_value.h"
#include "pst/ltp/heap_on_node.h"
#include "pst/ndb/node_database.h"

namespace outlook::pst {

// The properties of a node (message store, folder, message): a B-tree of property id to type and
// value on the node's heap, with values too large for the heap in subnodes. Values are read when
// asked for. Borrows the database, which must outlive it.
class PropertyContext {
public:
    // Throws mapi::FormatError when the node's data is not a property context.
    PropertyContext(const NodeDatabase& database, const NodeEntry& node);

    std::optional<std::uint16_t> typeOf(std::uint16_t id) const;
    // Throws mapi::FormatError when the value is there but cannot be read.
    std::optional<mapi::PropertyValue> value(std::uint16_t id) const;
    // The ids present, in increasing order.
    std::vector<std::uint16_t> ids() const;

private:
    struct Entry {
        std::uint16_t id = 0;
        std::uint16_t type = 0;
        std::uint32_t value = 0;  // the value itself, a heap id or a subnode id
    };
    const Entry* find(std::uint16_t id) const;

    const NodeDatabase& m_database;
    HeapOnNode m_heap;
    Bid m_subnodeList;
    mutable std::optional<std::vector<NodeEntry>> m_subnodes;  // read when a value needs them
    std::vector<Entry> m_entries;                              // in increasing id order
};

}  // namespace outlook::pst
