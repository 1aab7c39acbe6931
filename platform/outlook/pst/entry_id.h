#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace outlook::pst {

// An entry id of a folder in a data file: the provider UID of the store that made it, and the
// folder's node id.
struct EntryId {
    std::string uid;
    std::uint32_t nodeId = 0;
};

// The length of a store's provider UID, as entry ids and the store's record key carry it.
inline constexpr std::size_t kProviderUidLength = 16;

// Nothing when there are no bytes or too few for an entry id.
std::optional<EntryId> parseEntryId(const std::optional<std::string>& bytes);

}  // namespace outlook::pst
