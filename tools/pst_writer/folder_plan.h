#pragma once

#include <cstdint>
#include <vector>

#include "pst_description.h"

// The folders as they will be written, with their node indexes. Indexes are given depth first,
// a folder's items before its subfolders and a folder after everything it holds, so that nodes
// are written in increasing id order while each folder's tables are built from what came before.
namespace pst_writer {

struct FolderPlan {
    const Folder* folder = nullptr;
    std::uint32_t firstItemIndex = 0;
    std::uint32_t index = 0;
    std::vector<FolderPlan> children;
};

// next: the first free index, moved past the folder's. Throws std::length_error when the
// indexes run out.
FolderPlan plan(const Folder& folder, std::uint32_t& next);

// The first folder, depth first, for which wanted says yes; nullptr if none.
const FolderPlan* findPlanned(const FolderPlan& top, bool (*wanted)(const Folder&));

}  // namespace pst_writer
