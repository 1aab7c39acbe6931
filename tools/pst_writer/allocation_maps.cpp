/*
 * Hands out file offsets region by region and keeps one bit per unit for the region being filled.
 * allocate sets bits until a request does not fit; closeRegion then turns the bits into map pages,
 * notes the longest free run and moves on. freeMaps works from those notes, so it comes after the
 * last closeRegion.
 */
#include "allocation_maps.h"

#include <algorithm>

#include "page_format.h"

namespace pst_writer {

namespace {

constexpr std::uint8_t kPageFMap = 0x82;
constexpr std::uint8_t kPagePMap = 0x83;
constexpr std::uint8_t kPageAMap = 0x84;
constexpr std::uint8_t kPageFPMap = 0x85;

}  // namespace

// The layout is kept by reference and must outlive this object.
AllocationMaps::AllocationMaps(const FileLayout& layout) : m_layout(layout) {
    m_map.assign(m_layout.mapBytes, '\0');
    m_end = regionStart(0) + reservedPages(0) * m_layout.pageSize;
}

std::uint64_t AllocationMaps::regionStart(std::uint64_t region) const {
    return m_layout.firstMap + region * m_layout.regionSize();
}

// In 512-byte-page files a page map follows the allocation map of every eighth region. A free
// map follows those of region 128 and every 496th after (the header holds the free map of the
// first 128); a free page map, likewise, from region 8 * 1024 on, every 496 * 8 * 8 regions.
// Files of 4 KiB pages have allocation maps alone.
bool AllocationMaps::hasPMap(std::uint64_t region) const {
    return m_layout.legacyMaps && region % 8 == 0;
}
bool AllocationMaps::hasFMap(std::uint64_t region) const {
    return m_layout.legacyMaps && region >= 128 && (region - 128) % 496 == 0;
}
bool AllocationMaps::hasFPMap(std::uint64_t region) const {
    return m_layout.legacyMaps && region >= 8 * 1024 && (region - 8 * 1024) % (496 * 8 * 8) == 0;
}
std::size_t AllocationMaps::reservedPages(std::uint64_t region) const {
    // The booleans count as 0 or 1: with legacy maps, region 1 reserves one page, region 0 two and
    // region 128 three.
    return 1 + hasPMap(region) + hasFMap(region) + hasFPMap(region);
}

std::optional<std::uint64_t> AllocationMaps::allocate(std::size_t size, std::size_t alignment) {
    const std::uint64_t start = regionStart(m_region);
    // m_end may still lie in the region before, as closeRegion leaves it alone; the max moves it
    // past this region's reserved pages.
    const std::uint64_t offset =
        alignUp(std::max(m_end, start + reservedPages(m_region) * m_layout.pageSize), alignment);
    // A size that not even an empty region can hold gets nullopt every time, so requests must stay
    // below that.
    if (offset + size > start + m_layout.regionSize()) return std::nullopt;
    const std::uint64_t first = (offset - start) / m_layout.mapUnit;
    // A unit taken in part is taken whole: with 64-byte units, 100 bytes at 100 from the region's
    // start take units 1 to 3.
    const std::uint64_t last = alignUp(offset + size - start, m_layout.mapUnit) / m_layout.mapUnit;
    for (std::uint64_t unit = first; unit < last; ++unit) {
        // The highest bit stands for the lowest unit: unit 10 is 0x20 in byte 1.
        m_map[unit / 8] =
            static_cast<char>(static_cast<unsigned char>(m_map[unit / 8]) | (0x80u >> (unit % 8)));
    }
    m_end = offset + size;
    return offset;
}

std::vector<PageAt> AllocationMaps::closeRegion() {
    const std::uint64_t start = regionStart(m_region);
    const std::size_t reservedUnits =
        reservedPages(m_region) * m_layout.pageSize / m_layout.mapUnit;
    // allocate only skips the reserved pages, so their bits must be set before the free units are
    // counted below.
    for (std::size_t unit = 0; unit < reservedUnits; ++unit) {
        m_map[unit / 8] =
            static_cast<char>(static_cast<unsigned char>(m_map[unit / 8]) | (0x80u >> (unit % 8)));
    }
    std::size_t run = 0;
    std::size_t longest = 0;
    for (std::size_t unit = 0; unit < m_layout.mapBytes * 8; ++unit) {
        const bool used = (static_cast<unsigned char>(m_map[unit / 8]) >> (7 - unit % 8)) & 1;
        if (used) {
            run = 0;
        } else {
            ++run;
            ++m_freeUnits;
            longest = std::max(longest, run);
        }
    }
    // The run must fit in one byte, so 300 free units are noted as 255.
    m_longestFree.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(longest, 255)));
    std::vector<PageAt> pages;
    pages.push_back({start, pageWithTrailer(m_layout, m_map, kPageAMap, 0, start)});
    if (hasPMap(m_region)) {
        // Page maps are no longer used by Outlook; one with every page taken offers nothing.
        const std::uint64_t at = start + m_layout.pageSize;
        pages.push_back({at, pageWithTrailer(m_layout, std::string(m_layout.mapBytes, '\xFF'),
                                             kPagePMap, 0, at)});
    }
    ++m_region;
    m_map.assign(m_layout.mapBytes, '\0');
    return pages;
}

// One byte per region: its longest free run, in units.
std::vector<PageAt> AllocationMaps::freeMaps() const {
    std::vector<PageAt> pages;
    for (std::uint64_t region = 0; region < m_region; ++region) {
        // The order is allocation map, page map, free map, free page map, each taking a page only
        // where the region has it.
        std::uint64_t next = regionStart(region) + m_layout.pageSize * (1 + hasPMap(region));
        if (hasFMap(region)) {
            std::string map(m_layout.mapBytes, '\0');
            // Byte i is for region + i; bytes past the last closed region stay 0, so no free space
            // is claimed there.
            for (std::size_t i = 0; i < map.size() && region + i < m_region; ++i) {
                map[i] = static_cast<char>(m_longestFree[region + i]);
            }
            pages.push_back({next, pageWithTrailer(m_layout, map, kPageFMap, 0, next)});
            next += m_layout.pageSize;
        }
        if (hasFPMap(region)) {
            pages.push_back({next, pageWithTrailer(m_layout, std::string(m_layout.mapBytes, '\xFF'),
                                                   kPageFPMap, 0, next)});
        }
    }
    return pages;
}

}  // namespace pst_writer
