#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "heap_on_node.h"
#include "node_database.h"
#include "property_value.h"

namespace pst_writer {

// A row's values keyed by tag; a column without one is absent from the row.
using TableRow = std::map<std::uint32_t, PropertyValue>;

// A table context (a folder's contents or subfolders, a message's recipients): fixed-width rows
// of the given columns, written as they come. Rows come in increasing row id order; once the
// rows outgrow one heap allocation they are streamed into a subnode of their own.
class TableWriter {
public:
    // Columns besides the row id and row version, which every table has.
    TableWriter(NodeDatabase& file, std::vector<std::uint32_t> columnTags);

    void addRow(std::uint32_t rowId, const TableRow& values);
    NodeBlocks finish();

private:
    struct Column {
        std::uint32_t tag;
        std::uint16_t offset;
        std::uint8_t width;
        std::uint8_t bit;
    };
    void flushRowBlock();

    NodeDatabase& m_file;
    HeapWriter m_heap;
    HeapTreeWriter m_rowIndex;
    std::vector<Column> m_columns;  // in row order
    std::uint16_t m_end4 = 0, m_end2 = 0, m_end1 = 0, m_rowSize = 0;
    std::uint32_t m_rowCount = 0;
    std::string m_rows;  // rows not yet written
    bool m_rowsInSubnode = false;
    std::vector<Bid> m_rowBlocks;
    std::vector<std::uint32_t> m_rowBlockSizes;
    std::vector<Subnode> m_subnodes;
    Nid m_nextValueNode = 2;
};

}  // namespace pst_writer
