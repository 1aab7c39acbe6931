#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace outlook::tnef {

// The message-level attributes of a TNEF stream that a reader of its mail needs, as the stream
// keeps them. Attributes of attachment level (the rendering of an attachment onwards, with the
// attachment's own property list) are walked and checked, never taken for the message's.
struct TnefStream {
    std::string subject;                       // attSubject, 8-bit text in the OEM code page
    std::string senderName;                    // the display name inside attFrom, 8-bit text
    std::string body;                          // attBody, 8-bit text
    std::optional<std::uint32_t> oemCodePage;  // attOemCodepage's primary code page
    std::string properties;                    // attMsgProps: the message's MAPI property list
};

// Bytes after the last attribute too few to hold another are ignored. Throws mapi::FormatError
// when the bytes are no TNEF stream, or when an attribute runs past the end or does not match
// its checksum.
TnefStream readTnefStream(std::string_view bytes);

}  // namespace outlook::tnef
