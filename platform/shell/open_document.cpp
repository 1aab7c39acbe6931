/*
 * Decodes the address to UTF-16 and has QUrl parse it before the desktop gets it.
 */
#include "shell/open_document.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "text/code_page.h"

namespace shell {

bool openDocument(std::string_view url) {
    const std::u16string wide = text::fromCodePage(url);
    // QString copies the units, so the URL does not depend on `wide`.
    const QUrl address(
        QString(reinterpret_cast<const QChar*>(wide.data()), static_cast<qsizetype>(wide.size())));
    if (!address.isValid() || address.isEmpty()) return false;
    return QDesktopServices::openUrl(address);
}

}  // namespace shell
