/*
 * Both sides of each conversion hold UTF-16 in 16-bit units, so the pointer is cast and no unit is
 * changed.
 */
#include "vcl/qt_text.h"

#include "text/code_page.h"

namespace vcl {

QString toQString(std::string_view windows1252) {
    const std::u16string wide = text::fromCodePage(windows1252);
    // QString copies the units, so wide may go.
    return QString(reinterpret_cast<const QChar*>(wide.data()),
                   static_cast<qsizetype>(wide.size()));
}

std::string toText(const QString& text) {
    return text::toCodePage(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                static_cast<std::size_t>(text.size())));
}

}  // namespace vcl
