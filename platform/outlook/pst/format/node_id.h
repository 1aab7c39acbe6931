#pragma once

#include <cstdint>

// The ids by which a data file names its nodes and blocks, for its reader, its writer and the
// store built on them.
namespace outlook::pst {

using Nid = std::uint32_t;
using Bid = std::uint64_t;

// The low five bits of a node id give the node's type.
inline constexpr Nid kNodeTypeMask = 0x1F;
inline constexpr Nid kNodeTypeFolder = 0x02;
inline constexpr Nid kNodeTypeSearchFolder = 0x03;
// A folder's tables share its node's index, with a type of their own.
inline constexpr Nid kNodeTypeHierarchyTable = 0x0D;
inline constexpr Nid kNodeTypeContentsTable = 0x0E;

inline constexpr Nid nodeType(Nid nid) {
    return nid & kNodeTypeMask;
}

// Nodes every file has at these ids.
inline constexpr Nid kMessageStoreNode = 0x21;
inline constexpr Nid kNameToIdMapNode = 0x61;
inline constexpr Nid kRootFolderNode = 0x122;

}  // namespace outlook::pst
