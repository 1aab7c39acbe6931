/*
 * Numbers a folder tree in one recursive walk over a shared counter and searches the result parent
 * first.
 */
#include "folder_plan.h"

#include <stdexcept>

namespace pst_writer {

FolderPlan plan(const Folder& folder, std::uint32_t& next) {
    FolderPlan p;
    // Points into the description, which must outlive the plan.
    p.folder = &folder;
    p.firstItemIndex = next;
    if (folder.items.count > (1u << 26) - next) throw std::length_error("too many items");
    next += static_cast<std::uint32_t>(folder.items.count);
    for (const auto& child : folder.subfolders) p.children.push_back(plan(child, next));
    // From next = 10, two items take 10 and 11, an empty subfolder 12 and this folder 13.
    p.index = next++;
    if (next >= (1u << 27)) throw std::length_error("too many folders and items");
    return p;
}

const FolderPlan* findPlanned(const FolderPlan& top, bool (*wanted)(const Folder&)) {
    if (wanted(*top.folder)) return &top;
    for (const auto& child : top.children) {
        if (const FolderPlan* found = findPlanned(child, wanted)) return found;
    }
    return nullptr;
}

}  // namespace pst_writer
