#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes winmail.dat streams as Outlook's transport does, and mail that carries them, for the
// tests of the TNEF reader: the property list, the few message attributes, and an attachment
// whose own properties must never be taken for the message's.
namespace tnef_writer {

struct Property {
    std::uint32_t tag;  // property id in the upper half, value type in the lower
    std::string bytes;  // one value; strings with their terminating NUL
};

Property int32(std::uint32_t id, std::uint32_t value);
Property binary(std::uint32_t id, std::string bytes);
// An 8-bit string: bytes in the message's code page.
Property string8(std::uint32_t id, std::string bytes);
// A Unicode string, from ASCII text.
Property unicode(std::uint32_t id, std::string_view ascii);
// PR_RTF_COMPRESSED holding the RTF.
Property compressedRtf(std::string_view rtf);

struct Stream {
    std::vector<Property> properties;            // attMsgProps
    std::optional<std::uint32_t> propertyCount;  // announced instead of the list's own count
    std::string subject;                         // attSubject, without its NUL
    std::string senderName;                      // attFrom's display name
    std::string body;                            // attBody
    std::optional<std::uint32_t> oemCodePage;
    // An attachment after the message, its attAttachment carrying a PR_BODY and a PR_SUBJECT.
    bool withAttachment = false;
    // Only the attachment's attributes, none of the message's (the version and the message
    // class included), as some gateways write a stream that carries an attachment alone.
    bool withoutMessageAttributes = false;
    // Bytes after the last attribute, as some transports leave.
    std::string trailing;
};

std::string write(const Stream& stream);

// A MIME message with `headers` (each line ending in "\r\n"), a text/plain part when `ownText`
// is given, and the stream as a base64 application/ms-tnef part named winmail.dat.
std::string winmailMail(std::string_view headers, std::optional<std::string_view> ownText,
                        std::string_view stream);

}  // namespace tnef_writer
