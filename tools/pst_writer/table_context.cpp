/*
 * Builds a table from fixed-width rows, a heap and an index from row id to row position. The
 * constructor fixes the layout, addRow encodes one row at a time into a buffer, and finish writes
 * the description that ties the parts together. Rows stay in memory while they fit one heap
 * allocation; past that, whole blocks are written out as they fill. Call finish once, after the
 * last row, since it hands over the collected subnodes.
 */
#include "table_context.h"

#include <algorithm>
#include <stdexcept>

#include "little_endian.h"
#include "pst/format/property_tags.h"
#include "store_nodes.h"

namespace pst_writer {

namespace {

constexpr std::uint8_t kTableSignature = 0x7C;
namespace tags = outlook::pst::tags;

constexpr std::uint32_t kRowIdTag = tagOf(tags::kLtpRowId, tags::kTypeInt32);
constexpr std::uint32_t kRowVersionTag = tagOf(tags::kLtpRowVersion, tags::kTypeInt32);
// Index 1 gives 0x3F. Large values start at index 2 (0x5F), so they never clash with the row
// matrix.
constexpr Nid kRowMatrixNid = nidOf(1, kTypeValue);

// The low 16 bits of a tag are its type. Types without a fixed width take 4 bytes, enough for a
// heap or node id.
std::uint8_t widthOf(std::uint32_t tag) {
    const std::size_t fixed = fixedWidth(static_cast<std::uint16_t>(tag & 0xFFFF));
    return static_cast<std::uint8_t>(fixed == 0 ? 4 : fixed);  // others: a heap reference
}

}  // namespace

TableWriter::TableWriter(NodeDatabase& file, std::vector<std::uint32_t> columnTags)
    : m_file(file), m_heap(file, kTableSignature), m_rowIndex(m_heap, 4, 4) {
    std::vector<std::uint32_t> tags{kRowIdTag, kRowVersionTag};
    tags.insert(tags.end(), columnTags.begin(), columnTags.end());
    // Row layout: the row id and version first, then 8- and 4-byte cells, 2-byte, 1-byte, and
    // the bitmap saying which cells exist.
    std::vector<std::uint32_t> ordered(tags.begin() + 2, tags.end());
    // The sort is stable, so columns of equal width keep the caller's order. The row id and
    // version stay out of it because they must come first.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](std::uint32_t a, std::uint32_t b) { return widthOf(a) > widthOf(b); });
    ordered.insert(ordered.begin(), {kRowIdTag, kRowVersionTag});
    std::uint16_t offset = 0;
    std::uint8_t bit = 0;
    for (const auto tag : ordered) {
        const std::uint8_t width = widthOf(tag);
        // The bit number follows row order, so it also indexes the existence bitmap.
        m_columns.push_back({tag, offset, width, bit++});
        offset = static_cast<std::uint16_t>(offset + width);
        // Each end marks where the cells of at least that width stop, which works only because
        // widths never grow along the row.
        if (width >= 4) m_end4 = offset;
        if (width >= 2) m_end2 = offset;
        m_end1 = offset;
    }
    if (m_end2 < m_end4) m_end2 = m_end4;
    // One bit per column, rounded up to bytes: the recipient table has 10 columns of 4 bytes, so
    // 40 + 2 = 42.
    m_rowSize = static_cast<std::uint16_t>(m_end1 + (m_columns.size() + 7) / 8);
}

void TableWriter::addRow(std::uint32_t rowId, const TableRow& values) {
    std::string row(m_rowSize, '\0');
    TableRow cells = values;
    // Set after the copy, so they override any id or version among the caller's values.
    cells[kRowIdTag] = int32Value(static_cast<std::int32_t>(rowId));
    cells[kRowVersionTag] = int32Value(0);
    for (const Column& column : m_columns) {
        const auto found = cells.find(column.tag);
        // The cell stays zero and its bit clear, which tells an absent value from a stored zero.
        if (found == cells.end()) continue;
        const PropertyValue& value = found->second;
        std::string cell;
        if (fixedWidth(value.type) != 0) {
            cell = value.bytes;
        } else if (value.bytes.size() <= kMaxHeapAllocation) {
            put32(cell, m_heap.allocate(value.bytes));
        } else {
            // Too large for the heap: the value gets its own subnode, and the cell holds that
            // node's id in place of a heap id.
            const Nid nid = nidOf(m_nextValueNode++, kTypeValue);
            m_subnodes.push_back({nid, {m_file.writeData(value.bytes), 0}});
            put32(cell, nid);
        }
        // Forces the cell to the column width, so that the replacement cannot shift later cells.
        cell.resize(column.width, '\0');
        row.replace(column.offset, column.width, cell);
        // Bits run from the highest down: column 9 sets 0x40 in the second bitmap byte.
        row[m_end1 + column.bit / 8] = static_cast<char>(
            static_cast<unsigned char>(row[m_end1 + column.bit / 8]) | (0x80u >> (column.bit % 8)));
    }
    std::string key;
    put32(key, rowId);
    std::string index;
    put32(index, m_rowCount++);
    m_rowIndex.add(key, index);
    m_rows += row;
    // The switch is one-way, and rows buffered so far go to the subnode too. Exactly the limit
    // still fits the heap.
    if (!m_rowsInSubnode && m_rows.size() > kMaxHeapAllocation) m_rowsInSubnode = true;
    const std::size_t perBlock = m_file.maxBlockData() / m_rowSize;
    while (m_rowsInSubnode && m_rows.size() >= perBlock * m_rowSize) flushRowBlock();
}

// Rows never straddle blocks: each block of the row matrix holds whole rows.
void TableWriter::flushRowBlock() {
    const std::size_t perBlock = m_file.maxBlockData() / m_rowSize;
    // The last block may hold fewer rows; finish flushes it.
    const std::size_t bytes = std::min(m_rows.size(), perBlock * m_rowSize);
    m_rowBlocks.push_back(m_file.writeBlock(m_rows.substr(0, bytes)));
    m_rowBlockSizes.push_back(static_cast<std::uint32_t>(bytes));
    m_rows.erase(0, bytes);
}

NodeBlocks TableWriter::finish() {
    // Stays zero for a table without rows.
    std::uint32_t rowsReference = 0;
    if (m_rowsInSubnode) {
        while (!m_rows.empty()) flushRowBlock();
        m_subnodes.push_back(
            {kRowMatrixNid, {m_file.writeDataTree(m_rowBlocks, m_rowBlockSizes), 0}});
        rowsReference = kRowMatrixNid;
    } else if (!m_rows.empty()) {
        rowsReference = m_heap.allocate(m_rows);
    }
    // Closed before the description is built, because that stores the index's id.
    const Hid rowIndex = m_rowIndex.finish();

    std::vector<Column> described = m_columns;
    // The description lists columns by tag, while each keeps its offset and bit from the row
    // layout. Sorting a copy leaves m_columns in row order.
    std::sort(described.begin(), described.end(),
              [](const Column& a, const Column& b) { return a.tag < b.tag; });
    std::string info;
    put8(info, kTableSignature);
    put8(info, static_cast<std::uint8_t>(described.size()));
    put16(info, m_end4);
    put16(info, m_end2);
    put16(info, m_end1);
    put16(info, m_rowSize);
    put32(info, rowIndex);
    put32(info, rowsReference);
    put32(info, 0);  // hidIndex, no longer used
    for (const Column& column : described) {
        put32(info, column.tag);
        put16(info, column.offset);
        put8(info, column.width);
        put8(info, column.bit);
    }
    // The description must fit one allocation: 22 bytes plus 8 per column, so 102 for 10 columns.
    if (info.size() > kMaxHeapAllocation) throw std::length_error("too many table columns");
    const Hid root = m_heap.allocate(info);
    NodeBlocks blocks;
    blocks.data = m_heap.finish(root);
    blocks.subnodes = m_file.writeSubnodes(std::move(m_subnodes));
    return blocks;
}

}  // namespace pst_writer
