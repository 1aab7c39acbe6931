/*
 * Records the URLs that QDesktopServices would open for one scheme, from construction to
 * destruction.
 */
#include "support/url_catcher.h"

#include <QDesktopServices>

namespace testing_support {

UrlCatcher::UrlCatcher(const QString& scheme) : m_scheme(scheme) {
    // Qt finds the slot by this name.
    QDesktopServices::setUrlHandler(m_scheme, this, "open");
}

UrlCatcher::~UrlCatcher() {
    QDesktopServices::unsetUrlHandler(m_scheme);
}

void UrlCatcher::open(const QUrl& url) {
    m_opened.append(url);
}

}  // namespace testing_support
