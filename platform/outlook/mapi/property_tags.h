#pragma once

#include <array>
#include <cstdint>

#include "mapi/property_types.h"

// The MAPI properties the readers of Outlook's files use, by property id (the upper half of a
// property tag; a file keeps the value type beside it, one of property_types.h's).
namespace outlook::mapi::tags {

inline constexpr std::uint32_t kMessageClass = 0x001A;
inline constexpr std::uint32_t kSubject = 0x0037;
inline constexpr std::uint32_t kTnefCorrelationKey = 0x007F;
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
inline constexpr std::uint32_t kMessageLocaleId = 0x3FF1;
inline constexpr std::uint32_t kMessageCodePage = 0x3FFD;
inline constexpr std::uint32_t kPstPassword = 0x67FF;

// Properties that the files' writers (the test writer among them) set beside those read above.
inline constexpr std::uint32_t kImportance = 0x0017;
inline constexpr std::uint32_t kSensitivity = 0x0036;
inline constexpr std::uint32_t kClientSubmitTime = 0x0039;
inline constexpr std::uint32_t kSentRepresentingName = 0x0042;
inline constexpr std::uint32_t kStartDate = 0x0060;
inline constexpr std::uint32_t kEndDate = 0x0061;
inline constexpr std::uint32_t kSentRepresentingAddressType = 0x0064;
inline constexpr std::uint32_t kSentRepresentingEmailAddress = 0x0065;
inline constexpr std::uint32_t kConversationTopic = 0x0070;
inline constexpr std::uint32_t kRecipientType = 0x0C15;
inline constexpr std::uint32_t kSenderAddressType = 0x0C1E;
inline constexpr std::uint32_t kSenderEmailAddress = 0x0C1F;
inline constexpr std::uint32_t kDisplayTo = 0x0E04;
inline constexpr std::uint32_t kMessageDeliveryTime = 0x0E06;
inline constexpr std::uint32_t kMessageFlags = 0x0E07;
inline constexpr std::uint32_t kMessageStatus = 0x0E17;
inline constexpr std::uint32_t kRtfInSync = 0x0E1F;
inline constexpr std::uint32_t kObjectType = 0x0FFE;
inline constexpr std::uint32_t kEntryId = 0x0FFF;
inline constexpr std::uint32_t kAddressType = 0x3002;
inline constexpr std::uint32_t kEmailAddress = 0x3003;
inline constexpr std::uint32_t kCreationTime = 0x3007;
inline constexpr std::uint32_t kLastModificationTime = 0x3008;
inline constexpr std::uint32_t kSearchKey = 0x300B;
inline constexpr std::uint32_t kValidFolderMask = 0x35DF;
inline constexpr std::uint32_t kFinderEntryId = 0x35E7;
inline constexpr std::uint32_t kContentCount = 0x3602;
inline constexpr std::uint32_t kContentUnreadCount = 0x3603;
inline constexpr std::uint32_t kSubfolders = 0x360A;
inline constexpr std::uint32_t kDisplayType = 0x3900;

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

// PSETID_Appointment {00062002-0000-0000-C000-000000000046}.
inline constexpr std::array<std::uint8_t, 16> kPsetidAppointment = {
    0x02, 0x20, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

inline constexpr NamedId kEmail1EmailAddress = {kPsetidAddress, 0x8083};
inline constexpr NamedId kEmail1DisplayName = {kPsetidAddress, 0x8080};
inline constexpr NamedId kEmail1AddressType = {kPsetidAddress, 0x8082};
inline constexpr NamedId kEmail1OriginalDisplayName = {kPsetidAddress, 0x8084};
inline constexpr NamedId kFileUnder = {kPsetidAddress, 0x8005};
inline constexpr NamedId kDistributionListName = {kPsetidAddress, 0x8053};
inline constexpr NamedId kDistributionListOneOffMembers = {kPsetidAddress, 0x8054};
inline constexpr NamedId kDistributionListMembers = {kPsetidAddress, 0x8055};
inline constexpr NamedId kAppointmentStartWhole = {kPsetidAppointment, 0x820D};
inline constexpr NamedId kAppointmentEndWhole = {kPsetidAppointment, 0x820E};
inline constexpr NamedId kLocation = {kPsetidAppointment, 0x8208};

}  // namespace outlook::mapi::tags
