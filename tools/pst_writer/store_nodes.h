#pragma once

#include <cstdint>

#include "node_database.h"

// Node ids: a type in the low 5 bits and an index above it; and the fixed nodes every store has.
namespace pst_writer {

inline constexpr Nid kTypeFolder = 0x02;
inline constexpr Nid kTypeMessage = 0x04;
inline constexpr Nid kTypeHierarchyTable = 0x0D;
inline constexpr Nid kTypeContentsTable = 0x0E;
inline constexpr Nid kTypeAssociatedTable = 0x0F;
// Subnodes that hold single large values carry the "LTP" node type.
inline constexpr Nid kTypeValue = 0x1F;

inline constexpr Nid kMessageStore = 0x21;
inline constexpr Nid kNameToIdMap = 0x61;
inline constexpr Nid kRootFolder = 0x122;
inline constexpr Nid kSearchManagementQueue = 0x1E1;
inline constexpr Nid kSearchActivityList = 0x201;
inline constexpr Nid kHierarchyTableTemplate = 0x60D;
inline constexpr Nid kContentsTableTemplate = 0x60E;
inline constexpr Nid kAssociatedTableTemplate = 0x60F;
inline constexpr Nid kSearchContentsTableTemplate = 0x610;
inline constexpr Nid kAttachmentTableTemplate = 0x671;
inline constexpr Nid kRecipientTableTemplate = 0x692;
// A message's recipient table, as a subnode of the message.
inline constexpr Nid kRecipientTable = 0x692;
// Folders and messages of the store get indexes from here on.
inline constexpr std::uint32_t kFirstUserIndex = 0x401;

constexpr Nid nidOf(std::uint32_t index, Nid type) {
    return (index << 5) | type;
}

constexpr std::uint32_t indexOf(Nid nid) {
    return nid >> 5;
}

}  // namespace pst_writer
