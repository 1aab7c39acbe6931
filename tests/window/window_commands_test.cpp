// The two commands that live in the window itself: the web link and "&Salir".
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "UnidadMenuPrincipal.h"
#include "support/url_catcher.h"
#include "vcl/application.h"
#include "window/form_without_outlook.h"

using testing_support::UrlCatcher;

namespace {

class ShownWindow : public ::testing::Test {
protected:
    void SetUp() override {
        m_form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
    }

    FormWithoutOutlook m_window;
    TformMenuPrincipal& m_form = m_window.form;
};

}  // namespace

TEST_F(ShownWindow, clicking_the_web_label_opens_its_caption_in_the_browser) {
    UrlCatcher browser(QStringLiteral("https"));
    QTest::mouseClick(m_form.ui().LWEB, Qt::LeftButton);
    ASSERT_EQ(browser.opened().size(), 1);
    EXPECT_EQ(browser.opened().front(), QUrl(QStringLiteral("https://www.quendraltavimor.es")));
}

TEST_F(ShownWindow, salir_closes_the_window_which_ends_the_message_loop) {
    QTimer::singleShot(0, [this] { QTest::mouseClick(m_form.ui().bSalir, Qt::LeftButton); });
    // Should the loop not end on its own, this ends it with another code.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stuck.start(5000);
    EXPECT_EQ(vcl::Application::instance()->run(), 0);
    EXPECT_FALSE(m_form.isVisible());
}
