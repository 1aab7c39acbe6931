/*
 * Parses the stream once, then answers each text from the MAPI properties, falling back to the
 * stream's own attribute when the property is missing or empty. The fallbacks are converted from
 * the OEM code page, not from the message's.
 */
#include "tnef/tnef_message.h"

#include <memory>

#include "mapi/code_page_text.h"
#include "mapi/message_body.h"
#include "mapi/property_tags.h"
#include "tnef/property_list.h"
#include "tnef/tnef_stream.h"

namespace outlook::tnef {

TnefMessage::TnefMessage(std::string_view stream) : TnefMessage(readTnefStream(stream)) {}

// Members are initialised in the order the class declares them: m_codePage is worked out from
// m_oemCodePage and m_properties, so it must stay declared after both.
TnefMessage::TnefMessage(TnefStream stream)
    : m_subject(std::move(stream.subject)),
      m_senderName(std::move(stream.senderName)),
      m_body(std::move(stream.body)),
      m_oemCodePage(stream.oemCodePage.value_or(mapi::kWindows1252)),
      m_properties(std::make_unique<PropertyList>(stream.properties)),
      m_codePage(mapi::codePageOf(m_properties, m_oemCodePage)) {
    // Possible only now, as the code page is itself looked up in these properties.
    m_properties.setCodePage(m_codePage);
}

std::optional<std::string> TnefMessage::correlationKey() const {
    return m_properties.bytes(mapi::tags::kTnefCorrelationKey);
}

std::string TnefMessage::subject() const {
    if (auto subject = m_properties.text(mapi::tags::kSubject); subject && !subject->empty()) {
        return *subject;
    }
    return mapi::codePageToUtf8(m_subject, m_oemCodePage);
}

std::string TnefMessage::senderName() const {
    if (auto name = m_properties.text(mapi::tags::kSenderName); name && !name->empty()) {
        return *name;
    }
    return mapi::codePageToUtf8(m_senderName, m_oemCodePage);
}

std::string TnefMessage::body() const {
    if (std::string body = mapi::messageBody(m_properties, m_codePage); !body.empty()) {
        return body;
    }
    return mapi::codePageToUtf8(m_body, m_oemCodePage);
}

}  // namespace outlook::tnef
