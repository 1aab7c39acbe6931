// VCL's message boxes, answered for real.
#include "vcl/message_box.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "support/modal_box.h"

using testing_support::Answer;
using testing_support::ModalBox;

namespace {

// Each test arms a ModalBox before it shows a message, because showing blocks until the box is
// answered and nothing after the call could do it. The helper answers the box and records its
// title, icon, text, buttons and place, which the test reads afterwards. The last two tests turn
// to the helper itself: several boxes in a row, and none at all.
struct KindCase {
    vcl::MessageKind kind;
    const char* caption;
    QMessageBox::Icon icon;
};

const KindCase kKinds[] = {
    {vcl::MessageKind::Error, "Error", QMessageBox::Critical},
    {vcl::MessageKind::Warning, "Warning", QMessageBox::Warning},
    {vcl::MessageKind::Information, "Information", QMessageBox::Information},
};

// A form that, like the main window, tells the user something while it is being made.
class TalkativeForm : public QWidget {
public:
    // The second box appears only once the first has been answered, so both answers must be
    // arranged before the form is made.
    TalkativeForm() {
        vcl::MessageBox::show(vcl::MessageKind::Information, "primero");
        vcl::MessageBox::show(vcl::MessageKind::Warning, "segundo");
    }
};

}  // namespace

TEST(MessageBox, each_kind_has_its_english_caption_its_icon_and_one_ok) {
    for (const KindCase& example : kKinds) {
        SCOPED_TRACE(example.caption);
        // Made anew in each round, as one helper expects a single box by default.
        ModalBox box;
        vcl::MessageBox::show(example.kind, "No se ha podido acceder a Outlook.");
        EXPECT_EQ(box.box().title, QString::fromUtf8(example.caption));
        EXPECT_EQ(box.box().icon, example.icon);
        EXPECT_EQ(box.box().text, QStringLiteral("No se ha podido acceder a Outlook."));
        EXPECT_EQ(box.box().buttons, QStringList{QStringLiteral("OK")});
    }
}

TEST(MessageBox, ok_answers_both_enter_and_escape) {
    for (const Answer key : {Answer::PressEnter, Answer::PressEscape}) {
        ModalBox box(1, key);
        vcl::MessageBox::show(vcl::MessageKind::Error, "x");
        EXPECT_EQ(box.box().closedBy, QStringLiteral("OK"));
    }
}

TEST(MessageBox, carriage_returns_break_lines_and_letters_are_windows_1252) {
    ModalBox box;
    // Each "\r" must come out as one "\n", so the pair gives an empty line. The literal is cut
    // after \xf1 because the "a" that follows would count as a hex digit.
    vcl::MessageBox::show(vcl::MessageKind::Information,
                          "No se ha podido acceder a Outlook con el perfil por defecto: \r\r"
                          "Contrase\xf1"
                          "a incorrecta");
    EXPECT_EQ(box.box().text, QStringLiteral("No se ha podido acceder a Outlook con el perfil por "
                                             "defecto: \n\nContraseña incorrecta"));
}

TEST(MessageBox, stands_in_the_middle_of_the_screen) {
    ModalBox box;
    vcl::MessageBox::show(vcl::MessageKind::Warning, "centrado");
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QPoint centre = box.box().geometry.center();
    // Centring an odd size in an even one, or the reverse, rounds by a pixel in each direction,
    // hence the tolerance of 2 for both axes together.
    EXPECT_LE((centre - middle).manhattanLength(), 2);
}

TEST(ModalBoxHelper, answers_boxes_shown_in_a_row_from_inside_a_constructor) {
    ModalBox boxes(2);
    TalkativeForm form;
    // Stops here on a wrong count, since the lines below read the boxes by index.
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("primero"));
    EXPECT_EQ(boxes.box(1).text, QStringLiteral("segundo"));
}

TEST(ModalBoxHelper, fails_the_test_when_no_box_appears) {
    // The helper reports the failure when it goes out of scope at the closing brace. The macro
    // catches it and passes only if the message contains this text.
    EXPECT_NONFATAL_FAILURE({ ModalBox box; }, "expected 1 modal box(es), saw 0");
}
