#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "file_layout.h"

// Where everything after the header goes. The file is cut into regions, each opened by its
// allocation map, whose bits say which units of the region are taken; space is handed out from
// front to back, so a region is closed, and its maps made, once the next allocation does not fit.
namespace pst_writer {

// A page to write at an offset.
struct PageAt {
    std::uint64_t offset = 0;
    std::string bytes;
};

class AllocationMaps {
public:
    explicit AllocationMaps(const FileLayout& layout);

    // Where `size` bytes aligned to `alignment` go, marked as taken; nullopt when the region
    // being filled has no room for them: close it, and ask again.
    std::optional<std::uint64_t> allocate(std::size_t size, std::size_t alignment);
    // The maps of the region being filled; allocation goes on in the next region.
    std::vector<PageAt> closeRegion();
    // The free maps of every closed region, which only the 512-byte-page format has; they are
    // known once every region is.
    std::vector<PageAt> freeMaps() const;

    std::uint64_t regionStart(std::uint64_t region) const;
    // The region being filled; those before it are closed.
    std::uint64_t currentRegion() const { return m_region; }
    // The bytes the closed regions' maps mark as free.
    std::uint64_t freeBytes() const { return m_freeUnits * m_layout.mapUnit; }

private:
    bool hasPMap(std::uint64_t region) const;
    bool hasFMap(std::uint64_t region) const;
    bool hasFPMap(std::uint64_t region) const;
    std::size_t reservedPages(std::uint64_t region) const;

    const FileLayout& m_layout;
    std::uint64_t m_region = 0;
    std::uint64_t m_end = 0;                  // where the next allocation may start
    std::string m_map;                        // the bits of the region being filled
    std::vector<std::uint8_t> m_longestFree;  // per closed region, in units (at most 255)
    std::uint64_t m_freeUnits = 0;
};

}  // namespace pst_writer
