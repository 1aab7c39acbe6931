/*
 * Turns a set of property values into a heap with a B-tree of fixed-size records, and returns the
 * block ids that the caller passes to addNode. Values collect in memory until write, which places
 * each by its type and size: in the record itself, in the heap, or in a subnode.
 */
#include "property_context.h"

#include "heap_on_node.h"
#include "little_endian.h"
#include "store_nodes.h"

namespace pst_writer {

namespace {

constexpr std::uint8_t kPropertyContextSignature = 0xBC;

}  // namespace

void PropertyContextWriter::set(std::uint16_t id, PropertyValue value) {
    // Setting an id again replaces its value. The map keeps ids ascending, the order in which
    // write feeds the tree.
    m_values[id] = std::move(value);
}

NodeBlocks PropertyContextWriter::write(NodeDatabase& file,
                                        std::vector<Subnode> extraSubnodes) const {
    HeapWriter heap(file, kPropertyContextSignature);
    // Keys are the 2-byte id; records are 6 bytes, a 2-byte type and a 4-byte value or reference.
    HeapTreeWriter tree(heap, 2, 6);
    std::vector<Subnode> subnodes = std::move(extraSubnodes);
    Nid nextValueNode = 1;
    for (const auto& [id, value] : m_values) {
        std::uint32_t reference = 0;
        const std::size_t width = fixedWidth(value.type);
        // A boolean true, the single byte 01, is padded to 01 00 00 00 and becomes 1; 8-byte types
        // such as times go on to the heap.
        if (width != 0 && width <= 4) {
            std::string inline4 = value.bytes;
            inline4.resize(4, '\0');
            reference = std::uint32_t(static_cast<unsigned char>(inline4[0])) |
                        std::uint32_t(static_cast<unsigned char>(inline4[1])) << 8 |
                        std::uint32_t(static_cast<unsigned char>(inline4[2])) << 16 |
                        std::uint32_t(static_cast<unsigned char>(inline4[3])) << 24;
        } else if (value.bytes.empty()) {
            // An empty value has no allocation: Outlook names none (heap id 0), and readpst
            // reads an empty allocation as a name, where it takes none for no name at all.
            reference = 0;
        } else if (value.bytes.size() <= kMaxHeapAllocation) {
            reference = heap.allocate(value.bytes);
        } else {
            // Reached from 3581 bytes on. Numbering restarts at 1 in each write, so the id is
            // unique only within this node.
            const Nid nid = nidOf(nextValueNode++, kTypeValue);
            subnodes.push_back({nid, {file.writeData(value.bytes), 0}});
            reference = nid;
        }
        std::string key;
        put16(key, id);
        std::string record;
        put16(record, value.type);
        put32(record, reference);
        tree.add(key, record);
    }
    const Hid root = tree.finish();
    NodeBlocks blocks;
    // The tree has to be finished first, since the heap is closed with its root.
    blocks.data = heap.finish(root);
    blocks.subnodes = file.writeSubnodes(std::move(subnodes));
    return blocks;
}

}  // namespace pst_writer
