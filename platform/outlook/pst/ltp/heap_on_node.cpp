#include "pst/ltp/heap_on_node.h"

#include "mapi/format_error.h"
#include "store/little_endian.h"

namespace outlook::pst {

namespace {

constexpr std::uint8_t kHeapSignature = 0xEC;
constexpr std::uint8_t kTreeSignature = 0xB5;
// More index levels than a heap of 65,536 blocks of 64 KiB could need.
constexpr int kMaxTreeLevels = 8;

constexpr const char* kNotAHeap = "los datos de un nodo no son un montículo";
constexpr const char* kNoSuchAllocation =
    "un identificador de un montículo no indica ninguna asignación";

}  // namespace

HeapOnNode::HeapOnNode(const NodeDatabase& database, Bid data)
    : m_database(&database), m_ids(database.readDataTree(data).blocks), m_blocks(m_ids.size()) {
    if (m_ids.empty()) throw mapi::FormatError(kNotAHeap);
    const std::string& first = block(0);
    if (first.size() < 12 || read8(first, 2) != kHeapSignature) {
        throw mapi::FormatError(kNotAHeap);
    }
    m_clientSignature = read8(first, 3);
    m_userRoot = read32(first, 4);
}

const std::string& HeapOnNode::block(std::size_t index) const {
    std::optional<std::string>& kept = m_blocks[index];
    if (!kept) kept = m_database->readDataBlock(m_ids[index]);
    return *kept;
}

std::string_view HeapOnNode::allocation(Hid hid) const {
    if (hid == 0) return {};
    // Five bits of type, then the allocation's index and its block's index: 11 and 16 bits,
    // or 14 and 13 in 4 KiB files, whose larger blocks hold more allocations.
    const bool large = m_database->header().format.largePages;
    const std::size_t blockIndex = hid >> (large ? 19 : 16);
    const std::size_t index = (hid >> 5) & (large ? 0x3FFF : 0x7FF);
    if ((hid & 0x1F) != 0 || index == 0 || blockIndex >= m_ids.size()) {
        throw mapi::FormatError(kNoSuchAllocation);
    }
    const std::string_view bytes = block(blockIndex);
    if (bytes.size() < 2) throw mapi::FormatError("un bloque de un montículo es demasiado corto");
    // Each block of the heap starts with the offset of its map of allocations.
    const std::size_t map = read16(bytes, 0);
    if (map + 4 > bytes.size())
        throw mapi::FormatError("el mapa de un bloque de un montículo cae fuera de él");
    const std::size_t count = read16(bytes, map);
    if (index > count || map + 4 + 2 * (count + 1) > bytes.size()) {
        throw mapi::FormatError(kNoSuchAllocation);
    }
    const std::size_t start = read16(bytes, map + 4 + 2 * (index - 1));
    const std::size_t end = read16(bytes, map + 4 + 2 * index);
    if (start > end || end > map)
        throw mapi::FormatError("una asignación de un montículo cae fuera de su bloque");
    return bytes.substr(start, end - start);
}

void HeapOnNode::visitTree(
    Hid header, std::size_t keySize,
    const std::function<void(std::string_view, std::string_view)>& visit) const {
    const std::string_view bytes = allocation(header);
    if (bytes.size() < 8 || read8(bytes, 0) != kTreeSignature || read8(bytes, 1) != keySize) {
        throw mapi::FormatError("el árbol B de un montículo no tiene cabecera");
    }
    const std::size_t valueSize = read8(bytes, 2);
    const int levels = read8(bytes, 3);
    if (valueSize == 0 || levels > kMaxTreeLevels)
        throw mapi::FormatError("el árbol B de un montículo está dañado");
    const Hid root = read32(bytes, 4);
    // No tree visits more bytes than the heap has, even one whose levels share their lower
    // levels.
    std::size_t budget = m_ids.size() * m_database->header().format.maxBlockSize();
    if (root != 0) visitLevel(root, levels, keySize, valueSize, budget, visit);
}

// Index levels hold a key and the heap id of the level below; the levels count down to the
// records, so a tree that names itself stops at the bottom.
void HeapOnNode::visitLevel(
    Hid hid, int level, std::size_t keySize, std::size_t valueSize, std::size_t& budget,
    const std::function<void(std::string_view, std::string_view)>& visit) const {
    const std::string_view bytes = allocation(hid);
    if (bytes.size() > budget)
        throw mapi::FormatError("el árbol B de un montículo repite sus niveles");
    budget -= bytes.size();
    const std::size_t recordSize = keySize + (level > 0 ? 4 : valueSize);
    if (bytes.size() % recordSize != 0)
        throw mapi::FormatError("un nivel del árbol B de un montículo está dañado");
    for (std::size_t at = 0; at < bytes.size(); at += recordSize) {
        if (level > 0) {
            visitLevel(read32(bytes, at + keySize), level - 1, keySize, valueSize, budget, visit);
        } else {
            visit(bytes.substr(at, keySize), bytes.substr(at + keySize, valueSize));
        }
    }
}

}  // namespace outlook::pst
