#pragma once

#include <cstdint>

#include "mapi/property_tags.h"

// The properties a .pst or .ost file keeps for its own structures, beside the MAPI properties of
// its items, which are named here too so that the reader and the writer say tags::kX for both.
namespace outlook::pst::tags {

using namespace mapi::tags;

// A table's row id and row version, the first two columns of every table context.
inline constexpr std::uint32_t kLtpRowId = 0x67F2;
inline constexpr std::uint32_t kLtpRowVersion = 0x67F3;
// The name-to-id map's own properties: its bucket count, GUIDs, entries and names; its buckets
// follow from kNameidBucketBase on.
inline constexpr std::uint32_t kNameidBucketCount = 0x0001;
inline constexpr std::uint32_t kNameidStreamGuid = 0x0002;
inline constexpr std::uint32_t kNameidStreamEntry = 0x0003;
inline constexpr std::uint32_t kNameidStreamString = 0x0004;
inline constexpr std::uint32_t kNameidBucketBase = 0x1000;

}  // namespace outlook::pst::tags
