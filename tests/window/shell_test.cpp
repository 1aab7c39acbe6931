// Opening a web address goes to the desktop as a URL, never through a command line.
#include <gtest/gtest.h>

#include "shell/open_document.h"
#include "support/url_catcher.h"

using testing_support::UrlCatcher;

namespace {

struct AddressCase {
    const char* text;
    const char* opened;
};

const AddressCase kAddresses[] = {
    {"https://www.quendraltavimor.es", "https://www.quendraltavimor.es"},
    // Whatever a shell would run stays part of the one address.
    {"https://example.es/?q=a;rm -rf ~&b=`id`", "https://example.es/?q=a;rm%20-rf%20~&b=%60id%60"},
    {"https://example.es/a\xf1o", "https://example.es/a%C3%B1o"},
};

}  // namespace

TEST(Shell, opens_the_address_with_the_desktop_browser_as_one_url) {
    for (const AddressCase& example : kAddresses) {
        SCOPED_TRACE(example.text);
        UrlCatcher browser(QStringLiteral("https"));
        EXPECT_TRUE(shell::openDocument(example.text));
        ASSERT_EQ(browser.opened().size(), 1);
        EXPECT_EQ(browser.opened().front().toString(QUrl::FullyEncoded),
                  QString::fromUtf8(example.opened));
    }
}

TEST(Shell, refuses_what_is_no_url) {
    UrlCatcher browser(QStringLiteral("https"));
    EXPECT_FALSE(shell::openDocument("https://[sin cerrar"));
    EXPECT_FALSE(shell::openDocument(""));
    EXPECT_TRUE(browser.opened().isEmpty());
}
