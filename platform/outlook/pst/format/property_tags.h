#pragma once

#include <array>
#include <cstdint>

// The MAPI properties this backend reads, by property id (the upper half of a property tag; the
// file keeps the value type beside it). libpff names only some of them.
namespace outlook::pst::tags {

inline constexpr std::uint32_t kMessageClass = 0x001A;
inline constexpr std::uint32_t kSubject = 0x0037;
inline constexpr std::uint32_t kSenderName = 0x0C1A;
inline constexpr std::uint32_t kMessageSize = 0x0E08;
inline constexpr std::uint32_t kBody = 0x1000;
inline constexpr std::uint32_t kRtfCompressed = 0x1009;
inline constexpr std::uint32_t kBodyHtml = 0x1013;
inline constexpr std::uint32_t kRecordKey = 0x0FF9;
inline constexpr std::uint32_t kAttrHidden = 0x10F4;
inline constexpr std::uint32_t kDisplayName = 0x3001;
inline constexpr std::uint32_t kIpmSubtreeEntryId = 0x35E0;
inline constexpr std::uint32_t kContainerClass = 0x3613;
inline constexpr std::uint32_t kIpmContactEntryId = 0x36D1;
inline constexpr std::uint32_t kBusinessTelephoneNumber = 0x3A08;
inline constexpr std::uint32_t kHomeTelephoneNumber = 0x3A09;
inline constexpr std::uint32_t kMobileTelephoneNumber = 0x3A1C;
inline constexpr std::uint32_t kPersonalHomePage = 0x3A50;
inline constexpr std::uint32_t kInternetCodePage = 0x3FDE;
inline constexpr std::uint32_t kMessageCodePage = 0x3FFD;
inline constexpr std::uint32_t kPstPassword = 0x67FF;

// MAPI value types.
inline constexpr std::uint32_t kTypeInt32 = 0x0003;
inline constexpr std::uint32_t kTypeInt64 = 0x0014;
inline constexpr std::uint32_t kTypeString8 = 0x001E;
inline constexpr std::uint32_t kTypeUnicode = 0x001F;
inline constexpr std::uint32_t kTypeBinary = 0x0102;

// A named property: a property set and a numeric id within it. The file maps each one it uses
// to a property id of 0x8000 or above, different from file to file.
struct NamedId {
    std::array<std::uint8_t, 16>
        propertySet;  // the GUID as stored: first three fields little-endian
    std::uint32_t lid;
};

// PSETID_Address {00062004-0000-0000-C000-000000000046}.
inline constexpr std::array<std::uint8_t, 16> kPsetidAddress = {
    0x04, 0x20, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

inline constexpr NamedId kEmail1EmailAddress = {kPsetidAddress, 0x8083};

}  // namespace outlook::pst::tags
