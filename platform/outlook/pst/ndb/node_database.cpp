#include "pst/ndb/node_database.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <unordered_map>

#include "mapi/format_error.h"
#include "pst/ndb/block_inflate.h"
#include "store/little_endian.h"

namespace outlook::pst {

namespace {

constexpr std::uint8_t kBlockTreePage = 0x80;
constexpr std::uint8_t kNodeTreePage = 0x81;
// Deeper than the B-trees of any file that fits in the 64-bit offsets; a page claiming more
// is damaged.
constexpr int kMaxTreeLevel = 16;
constexpr std::uint8_t kDataTreeBlock = 0x01;
constexpr std::uint8_t kSubnodeListBlock = 0x02;

// The low bit of a block id is reserved and ignored; the next one marks internal blocks (data
// trees and subnode lists), which are never encoded.
constexpr Bid kReservedBit = 1;
constexpr Bid kInternalBit = 2;

bool sameBid(Bid a, Bid b) {
    return (a & ~kReservedBit) == (b & ~kReservedBit);
}

// Pages and blocks end in a trailer whose second half is a checksum and the id, in an order of
// the format's variant.
struct TrailerIds {
    std::uint32_t crc = 0;
    Bid bid = 0;
};

TrailerIds trailerIds(const FileFormat& format, std::string_view bytes, std::size_t trailer) {
    if (format.unicode) return {read32(bytes, trailer + 4), read64(bytes, trailer + 8)};
    return {read32(bytes, trailer + 8), read32(bytes, trailer + 4)};
}

constexpr const char* kTreeTooDeep =
    "un árbol de datos es más profundo de lo que admite el formato";
constexpr const char* kTreeHoldsMore = "un árbol de datos contiene más de lo que dice";

}  // namespace

NodeDatabase::NodeDatabase(const std::filesystem::path& file) : m_file(file) {
    m_header = readFileHeader(m_file);
}

// Pages are checked whole (checksum included) when read; a kept page is checked again only for
// being the page asked for, which a damaged file may name at another place.
std::shared_ptr<const std::string> NodeDatabase::readPage(const BlockRef& ref,
                                                          std::uint8_t pageType) const {
    std::shared_ptr<const std::string> page = m_pages.find(ref.offset, pageType);
    const FileFormat& format = m_header.format;
    const std::size_t trailer = format.pageDataSize();
    const bool fresh = !page;
    if (fresh) {
        page = std::make_shared<const std::string>(m_file.read(ref.offset, format.pageSize()));
    }
    if (read8(*page, trailer) != pageType || read8(*page, trailer + 1) != pageType) {
        throw mapi::FormatError("una página de un árbol B no está donde dice el archivo");
    }
    const TrailerIds ids = trailerIds(format, *page, trailer);
    if (!sameBid(ids.bid, ref.bid)) {
        throw mapi::FormatError("una página de un árbol B no es la que indica el archivo");
    }
    if (fresh && formatChecksum(std::string_view(*page).substr(0, trailer)) != ids.crc) {
        throw mapi::FormatError("una página de un árbol B no coincide con su suma de control");
    }
    return page;
}

std::optional<std::string> NodeDatabase::findLeafEntry(const BlockRef& root, std::uint8_t pageType,
                                                       std::uint64_t key) const {
    const FileFormat& format = m_header.format;
    const std::size_t id = format.idSize();
    // The entries' area, then its count, capacity, entry size and level; the counts take two
    // bytes in 4 KiB pages.
    const std::size_t area = format.treeEntryArea();
    const std::size_t countWidth = format.largePages ? 2 : 1;
    BlockRef ref = root;
    int expectedLevel = -1;
    while (true) {
        const std::shared_ptr<const std::string> kept = readPage(ref, pageType);
        const std::string_view page = *kept;
        const std::size_t count = readLittleEndian(page, area, countWidth);
        const std::size_t entrySize = read8(page, area + 2 * countWidth);
        const int level = read8(page, area + 2 * countWidth + 1);
        if (level > kMaxTreeLevel || (expectedLevel >= 0 && level != expectedLevel)) {
            throw mapi::FormatError("los niveles de un árbol B no bajan de uno en uno");
        }
        // A block's entry holds its id, offset, size and reference count, and in 4 KiB files
        // its inflated size.
        const std::size_t blockEntry = 2 * id + (format.largePages ? 6 : 4);
        const std::size_t minimum =
            level > 0 ? 3 * id : (pageType == kNodeTreePage ? 4 * id : blockEntry);
        if (entrySize < minimum || count * entrySize > area) {
            throw mapi::FormatError("una página de un árbol B dice contener más de lo que cabe");
        }
        m_pages.keep(ref.offset, pageType, level, kept);
        auto keyAt = [&](std::size_t i) { return readLittleEndian(page, i * entrySize, id); };
        // The last entry whose key is not above the one sought.
        std::size_t low = 0;
        std::size_t high = count;
        while (low < high) {
            const std::size_t mid = (low + high) / 2;
            if (keyAt(mid) <= key) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        if (low == 0) return std::nullopt;
        const std::size_t at = (low - 1) * entrySize;
        if (level == 0) {
            if (keyAt(low - 1) != key) return std::nullopt;
            return std::string(page.substr(at, entrySize));
        }
        ref = {readLittleEndian(page, at + id, id), readLittleEndian(page, at + 2 * id, id)};
        expectedLevel = level - 1;
    }
}

namespace {

// A thread's pages of one cache: the upper pages, and the leaf each tree used last by page type
// (block tree, node tree).
struct ThreadPages {
    std::uint64_t cache = 0;
    std::unordered_map<std::uint64_t, std::shared_ptr<const std::string>> upper;
    std::array<std::uint64_t, 2> leafOffset{};
    std::array<std::shared_ptr<const std::string>, 2> leaf;
};

// A few files read by one thread in turn keep their pages; the oldest makes way for another.
constexpr std::size_t kCachesPerThread = 4;
thread_local std::array<ThreadPages, kCachesPerThread> t_pages;
thread_local std::size_t t_oldestPages = 0;
std::atomic<std::uint64_t> g_nextCacheSerial{1};

ThreadPages& pagesOf(std::uint64_t cache) {
    for (ThreadPages& pages : t_pages) {
        if (pages.cache == cache) return pages;
    }
    ThreadPages& pages = t_pages[t_oldestPages];
    t_oldestPages = (t_oldestPages + 1) % kCachesPerThread;
    pages = ThreadPages{};
    pages.cache = cache;
    return pages;
}

}  // namespace

NodeDatabase::PageCache::PageCache() : serial(g_nextCacheSerial.fetch_add(1)) {}

std::shared_ptr<const std::string> NodeDatabase::PageCache::find(std::uint64_t offset,
                                                                 std::uint8_t pageType) const {
    const ThreadPages& pages = pagesOf(serial);
    if (const auto it = pages.upper.find(offset); it != pages.upper.end()) return it->second;
    const std::size_t type = pageType & 1;
    if (pages.leaf[type] && pages.leafOffset[type] == offset) return pages.leaf[type];
    return nullptr;
}

void NodeDatabase::PageCache::keep(std::uint64_t offset, std::uint8_t pageType, int level,
                                   const std::shared_ptr<const std::string>& page) const {
    ThreadPages& pages = pagesOf(serial);
    if (level == 0) {
        pages.leafOffset[pageType & 1] = offset;
        pages.leaf[pageType & 1] = page;
    } else if (pages.upper.size() < kMaxUpperPages) {
        pages.upper.emplace(offset, page);
    }
}

std::optional<NodeEntry> NodeDatabase::findNode(Nid nid) const {
    const auto entry = findLeafEntry(m_header.nodeTree, kNodeTreePage, nid);
    if (!entry) return std::nullopt;
    const std::size_t id = m_header.format.idSize();
    NodeEntry node;
    node.nid = nid;
    node.data = readLittleEndian(*entry, id, id);
    node.subnodes = readLittleEndian(*entry, 2 * id, id);
    node.parent = read32(*entry, 3 * id);
    return node;
}

std::string NodeDatabase::readBlock(Bid bid) const {
    const FileFormat& format = m_header.format;
    const std::size_t id = format.idSize();
    const auto entry = findLeafEntry(m_header.blockTree, kBlockTreePage, bid & ~kReservedBit);
    if (!entry) throw mapi::FormatError("falta un bloque que el archivo indica");
    const std::uint64_t offset = readLittleEndian(*entry, id, id);
    const std::size_t size = read16(*entry, 2 * id);
    // A compressed block's entry gives the size it is stored in, then the size of its data.
    const std::size_t inflated = format.largePages ? read16(*entry, 2 * id + 2) : size;
    if (size > format.maxBlockData() || inflated > format.maxBlockData()) {
        throw mapi::FormatError("un bloque dice contener más de lo que cabe en un bloque");
    }
    const std::size_t step = format.blockAlignment();
    const std::size_t total = (size + format.trailerSize() + step - 1) / step * step;
    std::string block = m_file.readNear(offset, total);
    const std::size_t trailer = total - format.trailerSize();
    const TrailerIds ids = trailerIds(format, block, trailer);
    if (read16(block, trailer) != size || !sameBid(ids.bid, bid) ||
        (format.largePages && read16(block, trailer + 18) != inflated)) {
        throw mapi::FormatError("un bloque no es el que indica el archivo");
    }
    block.resize(size);
    if (formatChecksum(block) != ids.crc)
        throw mapi::FormatError("un bloque no coincide con su suma de control");
    if ((bid & kInternalBit) == 0) decodeBlock(block, m_header.crypt, bid);
    // Outlook stores a block as it is when compressing would not make it smaller.
    if (inflated != size) return inflateBlock(block, inflated);
    return block;
}

DataTree NodeDatabase::readDataTree(Bid bid) const {
    DataTree tree;
    if (bid == 0) return tree;
    if ((bid & kInternalBit) == 0) {
        tree.blocks.push_back(bid);
        return tree;
    }
    addDataTree(bid, -1, tree);
    return tree;
}

// A data tree is a block of ids of data blocks (level 1) or of such blocks (level 2), never
// deeper; the top one states the total size of the data.
void NodeDatabase::addDataTree(Bid bid, int level, DataTree& tree) const {
    if ((bid & kInternalBit) == 0)
        throw mapi::FormatError("un árbol de datos toma un bloque de datos por un árbol");
    const std::string block = readBlock(bid);
    if (block.size() < 8 || read8(block, 0) != kDataTreeBlock) {
        throw mapi::FormatError("un bloque de un árbol de datos no es de ese tipo");
    }
    const int blockLevel = read8(block, 1);
    if (blockLevel < 1 || blockLevel > 2 || (level >= 0 && blockLevel != level)) {
        throw mapi::FormatError(kTreeTooDeep);
    }
    const std::size_t count = read16(block, 2);
    if (level < 0) tree.size = read32(block, 4);
    const std::size_t id = m_header.format.idSize();
    if (8 + count * id > block.size()) {
        throw mapi::FormatError("un bloque de un árbol de datos dice contener más de lo que cabe");
    }
    // Every block takes a step of the file at least; a tree naming more names some twice.
    if (tree.blocks.size() + count > m_file.size() / m_header.format.blockAlignment()) {
        throw mapi::FormatError("un árbol de datos indica más bloques de los que tiene el archivo");
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Bid child = readLittleEndian(block, 8 + i * id, id);
        if (blockLevel == 2) {
            addDataTree(child, 1, tree);
        } else if ((child & kInternalBit) != 0) {
            throw mapi::FormatError(kTreeTooDeep);
        } else {
            tree.blocks.push_back(child);
        }
    }
}

std::string NodeDatabase::readDataBlock(Bid bid) const {
    if ((bid & kInternalBit) != 0)
        throw mapi::FormatError("un árbol de datos toma un árbol por un bloque de datos");
    return readBlock(bid);
}

std::vector<std::string> NodeDatabase::readDataBlocks(Bid bid) const {
    const DataTree tree = readDataTree(bid);
    const bool declared = tree.blocks.size() != 1 || (bid & kInternalBit) != 0;
    if (declared && tree.size > m_file.size()) {
        throw mapi::FormatError(kTreeHoldsMore);
    }
    std::vector<std::string> blocks;
    std::uint64_t total = 0;
    for (const Bid leaf : tree.blocks) {
        blocks.push_back(readDataBlock(leaf));
        total += blocks.back().size();
        if (declared && total > tree.size) throw mapi::FormatError(kTreeHoldsMore);
    }
    if (declared && total != tree.size)
        throw mapi::FormatError("un árbol de datos contiene menos de lo que dice");
    return blocks;
}

std::string NodeDatabase::readData(Bid bid) const {
    std::vector<std::string> blocks = readDataBlocks(bid);
    if (blocks.size() == 1) return std::move(blocks.front());
    std::size_t size = 0;
    for (const auto& block : blocks) size += block.size();
    std::string data;
    data.reserve(size);
    for (const auto& block : blocks) data += block;
    return data;
}

std::vector<NodeEntry> NodeDatabase::readSubnodes(Bid bid) const {
    std::vector<NodeEntry> subnodes;
    if (bid == 0) return subnodes;
    addSubnodeList(bid, -1, subnodes);
    std::sort(subnodes.begin(), subnodes.end(),
              [](const NodeEntry& a, const NodeEntry& b) { return a.nid < b.nid; });
    return subnodes;
}

// A subnode list is a block of entries (level 0) or of ids of such blocks (level 1).
void NodeDatabase::addSubnodeList(Bid bid, int level, std::vector<NodeEntry>& subnodes) const {
    if ((bid & kInternalBit) == 0)
        throw mapi::FormatError("una lista de subnodos es un bloque de datos");
    const std::string block = readBlock(bid);
    const FileFormat& format = m_header.format;
    const std::size_t id = format.idSize();
    const std::size_t headerSize = format.unicode ? 8 : 4;
    if (block.size() < headerSize || read8(block, 0) != kSubnodeListBlock) {
        throw mapi::FormatError("un bloque de una lista de subnodos no es de ese tipo");
    }
    const int blockLevel = read8(block, 1);
    if (blockLevel > 1 || (level >= 0 && blockLevel != level)) {
        throw mapi::FormatError(
            "una lista de subnodos es más profunda de lo que admite el formato");
    }
    const std::size_t count = read16(block, 2);
    const std::size_t entrySize = blockLevel == 0 ? 3 * id : 2 * id;
    if (headerSize + count * entrySize > block.size()) {
        throw mapi::FormatError(
            "un bloque de una lista de subnodos dice contener más de lo que cabe");
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = headerSize + i * entrySize;
        if (blockLevel == 1) {
            addSubnodeList(readLittleEndian(block, at + id, id), 0, subnodes);
            continue;
        }
        NodeEntry entry;
        entry.nid = static_cast<Nid>(readLittleEndian(block, at, id));
        entry.data = readLittleEndian(block, at + id, id);
        entry.subnodes = readLittleEndian(block, at + 2 * id, id);
        subnodes.push_back(entry);
    }
}

const NodeEntry* findSubnode(const std::vector<NodeEntry>& subnodes, Nid nid) {
    const auto it = std::lower_bound(subnodes.begin(), subnodes.end(), nid,
                                     [](const NodeEntry& e, Nid n) { return e.nid < n; });
    if (it == subnodes.end() || it->nid != nid) return nullptr;
    return &*it;
}

}  // namespace outlook::pst
