#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mapi/item_properties.h"

namespace outlook::tnef {

struct TnefStream;

// The message a winmail.dat stream carries, its texts as UTF-8: the MAPI properties of
// attMsgProps where it has them, else the stream's own attributes. 8-bit strings are read in
// the message's code page, else the stream's OEM code page.
class TnefMessage {
public:
    // Throws mapi::FormatError when the stream or its property list is damaged.
    explicit TnefMessage(std::string_view stream);

    // PR_TNEF_CORRELATION_KEY as stored: the Message-ID of the mail the stream was made for,
    // usually with its terminating NUL.
    std::optional<std::string> correlationKey() const;
    // PR_SUBJECT, else attSubject.
    std::string subject() const;
    // PR_SENDER_NAME, else the name in attFrom.
    std::string senderName() const;
    // The plain body, else the text of the compressed RTF, else of the HTML (as for any item of
    // Outlook's files), else attBody. Throws mapi::FormatError when a body is there but cannot
    // be read.
    std::string body() const;

private:
    explicit TnefMessage(TnefStream stream);

    std::string m_subject;
    std::string m_senderName;
    std::string m_body;
    std::uint32_t m_oemCodePage;
    mapi::ItemProperties m_properties;
    std::uint32_t m_codePage;
};

}  // namespace outlook::tnef
