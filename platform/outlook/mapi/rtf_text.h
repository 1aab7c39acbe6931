#pragma once

#include <string>
#include <string_view>

namespace outlook::mapi {

// The text an RTF body carries. Outlook keeps HTML and plain-text bodies inside RTF as well
// ("\fromhtml1", "\fromtext"), with the RTF-only rendering marked by \htmlrtf; that original is
// given back as it was. Other RTF gives its text with the control words, the tables of fonts,
// colours and styles and the pictures removed, paragraphs ending in "\r\n".
struct RtfText {
    enum class Origin { Rtf, Html, PlainText };
    Origin origin = Origin::Rtf;
    std::string text;  // UTF-8; HTML markup when the origin is HTML
};

// Never fails: malformed RTF gives whatever text could be found.
RtfText readRtf(std::string_view rtf);

}  // namespace outlook::mapi
