/*
 * Lists a table's row ids: it opens the node's heap, checks the signature of both heap and table
 * header, and walks the row index whose heap id that header holds.
 */
#include "pst/ltp/table_context.h"

#include "mapi/format_error.h"
#include "pst/ltp/heap_on_node.h"
#include "store/little_endian.h"

namespace outlook::pst {

namespace {

constexpr std::uint8_t kTableSignature = 0x7C;
constexpr std::size_t kTableInfoSize = 22;
constexpr std::size_t kRowIndexOffset = 10;

}  // namespace

std::vector<Nid> tableRowIds(const NodeDatabase& database, const NodeEntry& node) {
    const HeapOnNode heap(database, node.data);
    if (heap.clientSignature() != kTableSignature) {
        throw mapi::FormatError("los datos de un nodo no son una tabla");
    }
    const std::string_view info = heap.allocation(heap.userRoot());
    if (info.size() < kTableInfoSize || read8(info, 0) != kTableSignature) {
        throw mapi::FormatError("una tabla no tiene cabecera");
    }
    std::vector<Nid> rows;
    const Hid rowIndex = read32(info, kRowIndexOffset);
    // No row index means no rows: the list is empty, and that is not an error.
    if (rowIndex == 0) return rows;
    // The four-byte key is the row id; the value beside it is not used.
    heap.visitTree(rowIndex, 4, [&rows](std::string_view key, std::string_view) {
        rows.push_back(read32(key, 0));
    });
    return rows;
}

}  // namespace outlook::pst
