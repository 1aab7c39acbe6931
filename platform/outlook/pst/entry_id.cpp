#include "pst/entry_id.h"

#include "store/little_endian.h"

namespace outlook::pst {

namespace {

// 4 flag bytes, the store's 16-byte provider UID, a node id.
constexpr std::size_t kEntryIdLength = 24;
constexpr std::size_t kUidOffset = 4;
constexpr std::size_t kNodeIdOffset = 20;

}  // namespace

std::optional<EntryId> parseEntryId(const std::optional<std::string>& bytes) {
    if (!bytes || bytes->size() < kEntryIdLength) return std::nullopt;
    EntryId id;
    id.uid = bytes->substr(kUidOffset, kProviderUidLength);
    id.nodeId = read32(*bytes, kNodeIdOffset);
    return id;
}

}  // namespace outlook::pst
