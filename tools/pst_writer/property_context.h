#pragma once

#include <cstdint>
#include <map>

#include "node_database.h"
#include "property_value.h"

namespace pst_writer {

// The properties of one object (the store, a folder, a message, the name map) written as a
// property context: a heap holding a B-tree of (id, type, value or reference), with values
// larger than a heap allocation in subnodes of their own.
class PropertyContextWriter {
public:
    void set(std::uint16_t id, PropertyValue value);
    // Writes the context; extraSubnodes (a message's recipient table …) join the subnode list.
    NodeBlocks write(NodeDatabase& file, std::vector<Subnode> extraSubnodes = {}) const;
    // The properties by id, for a writer of another format.
    const std::map<std::uint16_t, PropertyValue>& values() const { return m_values; }

private:
    std::map<std::uint16_t, PropertyValue> m_values;
};

}  // namespace pst_writer
