#pragma once

#include <cstdint>
#include <string>

#include "btree_builder.h"
#include "file_layout.h"

// The file's header: its format, where its B-trees and maps are, and the next free ids.
namespace pst_writer {

struct HeaderFields {
    std::uint64_t nextPageBid = 0;
    std::uint64_t nextBlockBid = 0;
    std::uint32_t unique = 0;  // dwUnique, which the file changes on every write
    std::uint32_t maxNidIndex = 0;
    std::uint64_t eof = 0;
    std::uint64_t lastMap = 0;
    std::uint64_t freeBytes = 0;
    PageRef nodeTree;
    PageRef blockTree;
    std::uint8_t cryptMethod = 0;
};

// The header's bytes, from offset 0, with both its CRCs.
std::string fileHeader(const FileLayout& layout, const HeaderFields& fields);

}  // namespace pst_writer
