/*
 * Answers modal boxes while the code under test is blocked inside them, and reports any that were
 * not expected. A timer runs poll(), which finds the active box and passes it to answer(); what
 * was seen is added to m_seen, and the destructor compares its size with the expected count.
 * Helpers can be nested through the shared list in armed(), which also tells the stray-box guard
 * when to keep out. The way of answering must be set before the box opens.
 */
#include "support/modal_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace testing_support {

namespace {

// The armed helpers, innermost last: only that one answers.
std::vector<ModalBox*>& armed() {
    static std::vector<ModalBox*> helpers;
    return helpers;
}

constexpr std::chrono::milliseconds kPollInterval(10);

// A message box without an escape button ignores a request to close, so dialogs are ended with
// reject(), which does not ask.
void forceClose(QWidget& box) {
    if (auto* dialog = qobject_cast<QDialog*>(&box)) {
        dialog->reject();
    } else {
        box.close();
    }
}

}  // namespace

ModalBox::ModalBox(int expected, Answer answer)
    : m_expected(static_cast<std::size_t>(expected)),
      m_answer(answer),
      m_timer(std::make_unique<QTimer>()) {
    armed().push_back(this);
    m_timer->setInterval(kPollInterval);
    // A modal box runs an event loop of its own, and this timer fires inside it; that is how the
    // helper acts while the test is waiting. The lambda holds this, so the helper must stay at one
    // address.
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { poll(); });
    m_timer->start();
}

ModalBox::~ModalBox() {
    m_timer->stop();
    // Removed by value, not from the end, so helpers may be destroyed in any order. When the
    // innermost goes, the one before it starts answering.
    armed().erase(std::remove(armed().begin(), armed().end(), this), armed().end());
    if (m_seen.size() != m_expected) {
        QStringList titles;
        for (const auto& seen : m_seen) titles << seen.title + ": " + seen.text;
        ADD_FAILURE() << "expected " << m_expected << " modal box(es), saw " << m_seen.size()
                      << (titles.isEmpty() ? "" : ": ") << titles.join(" | ").toStdString();
    }
}

void ModalBox::typeIntoInput(std::optional<QString> text) {
    m_input = std::move(text);
}

void ModalBox::typeIntoInputs(std::vector<std::optional<QString>> texts) {
    // The flag makes the list count even when it is empty: input dialogs are then rejected,
    // whatever typeIntoInput was given.
    m_inputs.assign(texts.begin(), texts.end());
    m_inTurn = true;
}

void ModalBox::clickButton(QString text) {
    // Compared with the button's whole text, including any "&" that marks its shortcut.
    m_button = std::move(text);
}

void ModalBox::handleOtherDialogs(std::function<void(QDialog&)> handler) {
    // The handler has to close the dialog itself: one still active at the next poll is reported
    // and forced shut.
    m_otherDialogs = std::move(handler);
}

bool ModalBox::waitForBoxes(std::size_t count, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    while (m_seen.size() < count && !deadline.hasExpired()) {
        // Events must be processed here for the timer to fire at all; the short sleep keeps the
        // loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(1);
    }
    return m_seen.size() >= count;
}

SeenBox ModalBox::box(std::size_t index) const {
    if (index >= m_seen.size()) {
        // The index counts from 0 and the message from 1.
        ADD_FAILURE() << "no modal box number " << index + 1 << " was seen";
        return {};
    }
    return m_seen[index];
}

void ModalBox::poll() {
    if (armed().empty() || armed().back() != this) return;
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    if (box == m_answered) {
        // Answered a poll ago and still up: the answer did not take.
        ADD_FAILURE() << "modal box \"" << box->windowTitle().toStdString()
                      << "\" stayed open after it was answered";
        m_answered = nullptr;
        forceClose(*box);
        return;
    }
    answer(*box);
}

void ModalBox::answer(QWidget& box) {
    SeenBox seen;
    seen.title = box.windowTitle();
    seen.geometry = box.geometry();
    // Noted before the answer is given, so that the next poll can tell whether this box is still
    // up.
    m_answered = &box;
    if (m_seen.size() >= m_expected) {
        ADD_FAILURE() << "unexpected modal box \"" << seen.title.toStdString() << "\"";
        // Closed unanswered: a box that comes again at every answer would never end otherwise.
        forceClose(box);
        // The extra box is recorded as well, so the destructor reports the count too: with 1
        // expected and a second box shown, it says that 2 were seen.
        m_seen.push_back(std::move(seen));
        return;
    }
    // Message boxes and input dialogs are QDialogs too, so they must be tested before the general
    // case.
    if (auto* message = qobject_cast<QMessageBox*>(&box)) {
        answerMessageBox(*message, seen);
    } else if (auto* input = qobject_cast<QInputDialog*>(&box)) {
        seen.text = input->labelText();
        seen.masked = input->textEchoMode() == QLineEdit::Password;
        for (const QPushButton* button : input->findChildren<QPushButton*>()) {
            seen.buttons << button->text();
        }
        std::optional<QString> typed = m_input;
        // Texts are used up in order, and an empty optional rejects its dialog. With two texts and
        // three dialogs, the third finds the list empty and is rejected.
        if (m_inTurn) {
            typed.reset();
            if (!m_inputs.empty()) {
                typed = m_inputs.front();
                m_inputs.pop_front();
            }
        }
        if (typed) {
            input->setTextValue(*typed);
            input->accept();
        } else {
            input->reject();
        }
    } else if (auto* dialog = qobject_cast<QDialog*>(&box); dialog && m_otherDialogs) {
        // Just the title and geometry are recorded for these dialogs; text and buttons stay empty.
        m_otherDialogs(*dialog);
    } else {
        // Closed for want of a handler, yet it still counts towards the expected number.
        forceClose(box);
    }
    m_seen.push_back(std::move(seen));
}

void ModalBox::answerMessageBox(QMessageBox& box, SeenBox& seen) {
    seen.icon = box.icon();
    seen.text = box.text();
    for (QAbstractButton* button : box.buttons()) seen.buttons << button->text();
    // A button chosen by text takes the place of m_answer, and when it is missing the box is
    // closed without trying another answer.
    if (m_button) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == *m_button) {
                button->click();
                seen.closedBy = button->text();
                return;
            }
        }
        ADD_FAILURE() << "modal box \"" << seen.title.toStdString() << "\" has no button "
                      << m_button->toStdString();
        forceClose(box);
        return;
    }
    switch (m_answer) {
        case Answer::ClickOk:
            if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
                ok->click();
            } else {
                ADD_FAILURE() << "modal box \"" << seen.title.toStdString() << "\" has no OK";
                forceClose(box);
            }
            break;
        case Answer::PressEnter:
            // Which button a key presses is the box's own choice, so the test sees the real
            // default or escape button at work; closedBy is read afterwards from clickedButton().
            QTest::keyClick(&box, Qt::Key_Return);
            break;
        case Answer::PressEscape:
            QTest::keyClick(&box, Qt::Key_Escape);
            break;
    }
    // Stays empty when the box was closed without a button.
    if (QAbstractButton* clicked = box.clickedButton()) seen.closedBy = clicked->text();
}

void guardAgainstStrayBoxes() {
    // Owned by the application object, which must exist before this call; the guard then runs
    // until the application is destroyed.
    auto* guard = new QTimer(QCoreApplication::instance());
    guard->setInterval(std::chrono::milliseconds(200));
    QObject::connect(guard, &QTimer::timeout, [] {
        // An armed helper reports unexpected boxes itself, so the guard leaves them to it.
        if (!armed().empty()) return;
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        QString text;
        if (auto* message = qobject_cast<QMessageBox*>(box)) text = message->text();
        ADD_FAILURE() << "a modal box nobody expected: \"" << box->windowTitle().toStdString()
                      << "\" " << text.toStdString();
        // Without this, the box would keep its event loop running and the test would never return.
        forceClose(*box);
    });
    guard->start();
}

}  // namespace testing_support
