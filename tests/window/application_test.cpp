// The application object: COM for the thread, the error box that every
// uncaught exception reaches, and the message loop helpers.
#include "vcl/application.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "com/com_runtime.h"
#include "support/modal_box.h"
#include "support/paint_counter.h"
#include "vcl/label.h"
#include "vcl/message_loop.h"

using testing_support::ModalBox;

namespace {

// The message is given in the program's 8-bit encoding, the shown text in UTF-8.
struct FullStopCase {
    const char* message;
    const char* shown;
};

// A stop is added when the last character sorts after the full stop, 2E: x is 78 and gets one,
// while ! at 21 and ) at 29 do not. An empty message stays empty. The literal is split after \xf1
// because the next a would be read as another hex digit.
const FullStopCase kFullStops[] = {
    {"x", "x."},
    {"x.", "x."},
    {"x!", "x!"},
    {"", ""},
    {"Cannot create file /tmp/a", "Cannot create file /tmp/a."},
    {"Fichero en Espa\xf1"
     "a",
     "Fichero en España."},
    {"fin )", "fin )"},
};

using testing_support::PaintCounter;

}  // namespace

TEST(Application, initialize_opens_a_single_threaded_apartment_and_finalize_closes_it) {
    auto* application = vcl::Application::instance();
    ASSERT_NE(application, nullptr);
    EXPECT_TRUE(com::isInitializedOnThisThread());
    // The thread is already in a single-threaded apartment, so asking for the other kind is
    // refused. A refused call adds no initialization to be balanced later.
    EXPECT_EQ(com::CoInitializeEx(nullptr, com::COINIT_MULTITHREADED), com::RPC_E_CHANGED_MODE);

    application->finalize();
    EXPECT_FALSE(com::isInitializedOnThisThread());
    // Opened again because the application object is shared, and later tests in the same process
    // expect COM to be ready on this thread.
    application->initialize();
    EXPECT_TRUE(com::isInitializedOnThisThread());
}

TEST(Application, error_box_adds_a_full_stop_after_a_last_character_that_sorts_after_one) {
    for (const FullStopCase& example : kFullStops) {
        SCOPED_TRACE(example.message);
        // Has to stand ready before the error box opens; what it recorded is read once
        // showException has returned.
        ModalBox box;
        vcl::Application::showException(std::runtime_error(example.message));
        EXPECT_EQ(box.box().title, QStringLiteral("Quendral Tavimor"));
        EXPECT_EQ(box.box().icon, QMessageBox::Critical);
        EXPECT_EQ(box.box().text, QString::fromUtf8(example.shown));
        EXPECT_EQ(box.box().buttons, QStringList{QStringLiteral("OK")});
    }
}

TEST(Application, an_exception_from_a_click_handler_reaches_the_error_box_and_the_program_goes_on) {
    QPushButton button(QStringLiteral("&Guardar en fichero"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        ++clicks;
        throw std::runtime_error("Cannot create file /sin/permiso/Contactos.txt");
    });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // The second round shows that the first exception left the button connected and clicks still
    // being delivered.
    for (int round = 1; round <= 2; ++round) {
        ModalBox box;
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(clicks, round);
        EXPECT_EQ(box.box().text, QStringLiteral("Cannot create file /sin/permiso/Contactos.txt."));
    }
    bool ran = false;
    // A zero timer fires once the event loop gets a turn, so this proves that events are still
    // handled after two exceptions.
    QTimer::singleShot(0, [&ran] { ran = true; });
    EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran; }));
}

TEST(Application, process_messages_handles_what_is_pending) {
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    // No event loop runs inside the test, so the timer can fire just through this call.
    vcl::processMessages();
    EXPECT_TRUE(ran);
}

TEST(Application, repaint_now_paints_a_new_caption_without_the_event_loop) {
    vcl::Label label;
    label.resize(300, 13);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    PaintCounter counter;
    // Installed after the window is exposed, so its first painting is not counted.
    label.installEventFilter(&counter);
    label.setCaption("Obteniendo contacto 1 de 250");
    vcl::repaintNow(&label);
    // Exactly one painting: the new caption is drawn before control returns to an event loop, and
    // setting it does not paint a second time.
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(label.caption(), "Obteniendo contacto 1 de 250");
}
