#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QTimer;
class QWidget;

namespace testing_support {

// A modal box as the test saw it.
struct SeenBox {
    QString title;
    // NoIcon for an input box or another dialog.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // A message box's text, an input box's label.
    QString text;
    QStringList buttons;
    // An input box that hides what is typed.
    bool masked = false;
    // The text of the button that closed a message box.
    QString closedBy;
    // Where the box stood on the screen.
    QRect geometry;
};

enum class Answer { ClickOk, PressEnter, PressEscape };

// Answers modal boxes for real, from the event loop the box runs itself. Arm it before the call
// that shows the boxes; that works for a box shown from inside a constructor too, and for several
// in a row. Each box is recorded and answered: a message box as told, an input box with the text
// given to typeIntoInput (or cancelled), any other dialog by the handler given, else rejected.
//
// The test fails, and never hangs, when the count is not met: a box that does not go away when
// answered is closed, and when the helper goes out of scope it checks that exactly the expected
// number of boxes appeared.
class ModalBox {
public:
    explicit ModalBox(int expected = 1, Answer answer = Answer::ClickOk);
    ~ModalBox();
    ModalBox(const ModalBox&) = delete;
    ModalBox& operator=(const ModalBox&) = delete;

    // What to type into an input box before accepting it; nothing cancels it.
    void typeIntoInput(std::optional<QString> text);
    // What to type into the input boxes in turn; once they are used up, the boxes are cancelled.
    void typeIntoInputs(std::vector<std::optional<QString>> texts);
    void handleOtherDialogs(std::function<void(QDialog&)> handler);
    // Answers message boxes by clicking the button of this text (with its '&') instead.
    void clickButton(QString text);

    // Runs the event loop until that many boxes were answered; false when the time ran out.
    bool waitForBoxes(std::size_t count,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));

    const std::vector<SeenBox>& seen() const { return m_seen; }
    // The box seen at that place; fails the test and gives an empty record when there is none.
    SeenBox box(std::size_t index = 0) const;

private:
    void poll();
    void answer(QWidget& box);
    void answerMessageBox(QMessageBox& box, SeenBox& seen);

    std::size_t m_expected;
    Answer m_answer;
    std::optional<QString> m_input;
    std::deque<std::optional<QString>> m_inputs;
    bool m_inTurn = false;
    std::function<void(QDialog&)> m_otherDialogs;
    std::optional<QString> m_button;
    std::vector<SeenBox> m_seen;
    std::unique_ptr<QTimer> m_timer;
    QPointer<QWidget> m_answered;
};

// Closes, and fails the running test over, every modal box that shows while no ModalBox is
// armed, so that a forgotten box cannot hang the whole test program. The test main calls it.
void guardAgainstStrayBoxes();

}  // namespace testing_support
