/*
 * Packs small allocations into a node's blocks and builds B-trees out of such allocations.
 * HeapWriter fills one block at a time and closes it when the next allocation does not fit; blocks
 * whose headers depend on later ones are held until finish. HeapTreeWriter gathers records per
 * level and, when a level's buffer is full, allocates it and adds its first key and heap id to the
 * level above. A tree has to be finished before its heap, because its last records and its header
 * are allocations too.
 */
#include "heap_on_node.h"

#include <stdexcept>

#include "little_endian.h"

namespace pst_writer {

namespace {

constexpr std::uint8_t kHeapSignature = 0xEC;
constexpr std::uint8_t kTreeSignature = 0xB5;

// Fill levels: how much room a block has left, in the format's sixteen steps. The steps are
// those of 8 KiB blocks, scaled to the file's blocks.
std::uint8_t fillLevel(std::size_t freeBytes, std::size_t blockData) {
    constexpr std::size_t kSteps[] = {3584, 2560, 2048, 1792, 1536, 1280, 1024, 768,
                                      512,  256,  128,  64,   32,   16,   8};
    // Rounds to the nearest multiple of 8 KiB: 8176 bytes give 1, 65512 give 8. At scale 1, 600
    // free bytes first reach the step of 512, which is level 8.
    const std::size_t scale = (blockData + 4096) / 8192;
    for (std::uint8_t level = 0; level < 15; ++level) {
        if (freeBytes >= kSteps[level] * scale) return level;
    }
    return 15;
}

void putFillLevels(std::string& out, const std::vector<std::uint16_t>& sizes, std::size_t first,
                   std::size_t count, std::size_t blockData) {
    for (std::size_t i = 0; i < count; i += 2) {
        std::uint8_t byte = 0;
        for (std::size_t half = 0; half < 2; ++half) {
            const std::size_t block = first + i + half;
            // A block that does not exist counts as empty.
            const std::uint8_t level =
                block < sizes.size() ? fillLevel(blockData - sizes[block], blockData) : 0;
            // The earlier block takes the low half of the byte: levels 3 and 15 make 0xF3.
            byte |= static_cast<std::uint8_t>(level << (4 * half));
        }
        put8(out, byte);
    }
}

}  // namespace

HeapWriter::HeapWriter(NodeDatabase& file, std::uint8_t clientSignature)
    : m_file(file), m_clientSignature(clientSignature) {
    m_data.assign(headerSize(0), '\0');
}

bool HeapWriter::holdsBitmap(std::size_t block) {
    // The first block's header covers blocks 0 to 7; blocks 8, 136, 264 and so on each cover
    // themselves and the 127 after them.
    return block >= 8 && (block - 8) % 128 == 0;
}

std::size_t HeapWriter::headerSize(std::size_t block) const {
    // Room for the page map's offset (2), two signatures (2), the root (4) and eight fill levels
    // (4). A bitmap block has the offset and 64 bytes of levels.
    if (block == 0) return 12;
    return holdsBitmap(block) ? 66 : 2;
}

bool HeapWriter::fits(std::size_t bytes) const {
    // Counts the page map as it would be with this allocation: two counts, every start and the end
    // offset. Five bytes in a new first block need 18 + 4 + 4 = 26.
    const std::size_t end = (m_data.size() + bytes + 1) / 2 * 2;
    return end + 4 + 2 * (m_starts.size() + 2) <= m_file.maxBlockData() &&
           m_starts.size() + 1 < (std::size_t(1) << m_file.layout().heapIndexBits);
}

Hid HeapWriter::allocate(std::string_view bytes) {
    if (bytes.size() > kMaxHeapAllocation) throw std::logic_error("heap allocation too large");
    if (!fits(bytes.size())) closeBlock();
    const unsigned blockShift = 5 + m_file.layout().heapIndexBits;
    // The block number gets the bits left over: 11 index bits allow 65536 blocks, 14 allow 8192.
    if (m_block >= (std::size_t(1) << (32 - blockShift))) {
        throw std::length_error("the heap is too large");
    }
    m_starts.push_back(static_cast<std::uint16_t>(m_data.size()));
    m_data.append(bytes);
    // The index is read after the push and so counts from 1, which leaves 0 free to mean no
    // allocation. With 11 index bits, the third allocation of block 2 is 0x20060.
    return static_cast<Hid>((m_block << blockShift) | (m_starts.size() << 5));
}

void HeapWriter::closeBlock() {
    const auto end = static_cast<std::uint16_t>(m_data.size());
    // The page map starts on an even offset; the padding belongs to no allocation.
    if (m_data.size() % 2) m_data.push_back('\0');
    const auto mapOffset = static_cast<std::uint16_t>(m_data.size());
    put16(m_data, static_cast<std::uint16_t>(m_starts.size()));
    put16(m_data, 0);
    for (const auto start : m_starts) put16(m_data, start);
    // The closing offset gives the last allocation its length, as each following start does for
    // the others.
    put16(m_data, end);
    set16(m_data, 0, mapOffset);
    m_sizes.push_back(static_cast<std::uint16_t>(m_data.size()));
    if (m_block == 0 || holdsBitmap(m_block)) {
        m_held[m_block] = std::move(m_data);
        // Keeps m_bids in step with the block numbers until finish puts the real id here.
        m_bids.push_back(0);
    } else {
        m_bids.push_back(m_file.writeBlock(std::move(m_data)));
    }
    ++m_block;
    m_starts.clear();
    m_data.assign(headerSize(m_block), '\0');
}

Bid HeapWriter::finish(Hid userRoot) {
    closeBlock();
    for (auto& [block, data] : m_held) {
        if (block == 0) {
            data[2] = static_cast<char>(kHeapSignature);
            data[3] = static_cast<char>(m_clientSignature);
            set32(data, 4, userRoot);
            std::string levels;
            putFillLevels(levels, m_sizes, 0, 8, m_file.maxBlockData());
            data.replace(8, 4, levels);
        } else {
            std::string levels;
            putFillLevels(levels, m_sizes, block, 128, m_file.maxBlockData());
            data.replace(2, 64, levels);
        }
        m_bids[block] = m_file.writeBlock(std::move(data));
    }
    return m_file.writeDataTree(m_bids, std::vector<std::uint32_t>(m_sizes.begin(), m_sizes.end()));
}

HeapTreeWriter::HeapTreeWriter(HeapWriter& heap, std::uint8_t keySize, std::uint8_t valueSize)
    : m_heap(heap), m_keySize(keySize), m_valueSize(valueSize) {}

std::size_t HeapTreeWriter::recordSize(std::size_t level) const {
    return m_keySize + (level == 0 ? m_valueSize : 4);
}

void HeapTreeWriter::add(std::string_view key, std::string_view value) {
    std::string record(key);
    record.append(value);
    addAt(0, key, record);
}

void HeapTreeWriter::addAt(std::size_t level, std::string_view key, std::string_view record) {
    if (level >= m_levels.size()) m_levels.resize(level + 1);
    Level& here = m_levels[level];
    if (here.records.empty()) here.firstKey = std::string(key);
    here.records.append(record);
    // Flushes as soon as another record would not fit: 8-byte records go out 447 at a time if the
    // limit is 3580.
    if (here.records.size() + recordSize(level) > kMaxHeapAllocation) flushLevel(level);
}

Hid HeapTreeWriter::flushLevel(std::size_t level) {
    Level& here = m_levels[level];
    const Hid hid = m_heap.allocate(here.records);
    // A copy, because addAt may resize m_levels and leave here dangling.
    const std::string key = here.firstKey;
    here.records.clear();
    ++here.allocations;
    std::string record = key;
    put32(record, hid);
    addAt(level + 1, key, record);
    return hid;
}

Hid HeapTreeWriter::finish() {
    Hid root = 0;
    std::size_t depth = 0;
    // The size is read anew on each pass, since flushing a level can add one above it. The first
    // level that was never flushed becomes the root; a tree without records keeps root 0 and depth
    // 0.
    for (std::size_t level = 0; level < m_levels.size(); ++level) {
        Level& here = m_levels[level];
        const bool top = level + 1 == m_levels.size();
        if (top && here.allocations == 0) {
            if (!here.records.empty()) root = m_heap.allocate(here.records);
            depth = level;
            break;
        }
        if (!here.records.empty()) flushLevel(level);
    }
    std::string header;
    put8(header, kTreeSignature);
    put8(header, m_keySize);
    put8(header, m_valueSize);
    put8(header, static_cast<std::uint8_t>(depth));
    put32(header, root);
    return m_heap.allocate(header);
}

}  // namespace pst_writer
