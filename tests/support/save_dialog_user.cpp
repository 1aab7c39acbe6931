/*
 * Plays the user of Qt's file dialog through the dialog's own child widgets, which it finds by
 * object name. The handler given to the modal box first has look() record the dialog untouched,
 * then lets act() carry out the choice at the same position and add what the folder listed. The
 * final click on Save is queued, so the handler has returned before the dialog reacts. Paths that
 * cannot go on reject the dialog, since one left open would keep its loop running.
 */
#include "support/save_dialog_user.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace testing_support {

namespace {

// Makes "Yes" the default of the next message box shown, so that Enter answers it.
class EnterReplaces : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, it sees the events of every object there. It removes itself at
    // the first message box, so later ones keep their own default, and it returns false so that
    // the show event still reaches the box.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* question = qobject_cast<QMessageBox*>(watched)) {
                question->setDefaultButton(QMessageBox::Yes);
                qApp->removeEventFilter(this);
            }
        }
        return false;
    }
};

// What the folder lists, sorted: the names of the files the user can pick, or "name: type" of
// every entry.
QStringList listing(const QFileDialog& dialog, bool withTypes = false) {
    QStringList entries;
    const auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model) return entries;
    // The model loads folders in the background, so the rows counted here may be only some of
    // them; act() calls this repeatedly for that reason.
    const QModelIndex folder = model->index(dialog.directory().absolutePath());
    for (int row = 0; row < model->rowCount(folder); ++row) {
        const QModelIndex file = model->index(row, 0, folder);
        if (withTypes) {
            // Column 2 of a QFileSystemModel is the type. Disabled entries are kept in this form,
            // and left out of the other.
            entries << file.data().toString() + QStringLiteral(": ") +
                           model->index(row, 2, folder).data().toString();
        } else if (file.flags().testFlag(Qt::ItemIsEnabled)) {
            entries << file.data().toString();
        }
    }
    // Sorted so that a comparison does not depend on the order in which the model holds its rows.
    entries.sort();
    return entries;
}

// Moves by key presses, as a user would: from row 0 to row 2 takes two presses of Down, and the
// second loop then has nothing to do. The row must exist, because each loop ends only on reaching
// it.
void pickRow(QComboBox& types, int row) {
    while (types.currentIndex() < row) QTest::keyClick(&types, Qt::Key_Down);
    while (types.currentIndex() > row) QTest::keyClick(&types, Qt::Key_Up);
}

// Only reads the dialog. A child widget that is not found leaves its fields empty instead of
// failing the test.
SeenDialog look(const QFileDialog& dialog) {
    SeenDialog seen;
    seen.title = dialog.windowTitle();
    if (const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        seen.proposedName = name->text();
    }
    if (const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int row = 0; row < types->count(); ++row) seen.filters << types->itemText(row);
        seen.filter = types->currentText();
    }
    seen.qtOwnDialog = dialog.testOption(QFileDialog::DontUseNativeDialog);
    seen.applicationModal = dialog.windowModality() == Qt::ApplicationModal;
    seen.sizeGrip = dialog.isSizeGripEnabled();
    seen.fixedSize = dialog.minimumSize() == dialog.maximumSize();
    seen.openedIn = dialog.directory().absolutePath();
    seen.size = dialog.size();
    if (const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QHeaderView* header = list->header();
        for (int column = 0; column < header->count(); ++column) {
            // The 8 added below is a margin in pixels: a title 60 wide counts as cut in a column
            // of 67, but not in one of 68.
            const QString title = header->model()->headerData(column, Qt::Horizontal).toString();
            // A title wider than its column shows cut.
            const bool cut =
                header->fontMetrics().horizontalAdvance(title) + 8 > header->sectionSize(column);
            seen.columns << (cut ? title + QStringLiteral(" (cortado)") : title);
        }
    }
    return seen;
}

// The ASSERT macros only return from this function, so the caller has to check for a fatal failure
// and close the dialog itself. The folder and the filter come before the wait because both decide
// what is listed.
void act(QFileDialog& dialog, const Choice& choice, SeenDialog& seen) {
    if (!choice.folder.empty()) dialog.setDirectory(QString::fromStdString(choice.folder.string()));
    if (choice.filterRow) {
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        pickRow(*types, *choice.filterRow);
        // Replaces the filter that look() recorded at opening with the one now selected.
        seen.filter = types->currentText();
    }
    if (choice.waitToList) {
        // A listing that never matches shows in the test's own check of it.
        (void)QTest::qWaitFor([&] {
            seen.listed = listing(dialog);
            return seen.listed == *choice.waitToList;
        });
        // Read after the wait, when the model has had time to load the folder.
        seen.types = listing(dialog, true);
    }
    if (choice.cancel) {
        dialog.reject();
        return;
    }
    if (choice.name) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(*choice.name);
    }
    // The dialog owns the filter, so if no question is ever asked the filter goes away with the
    // dialog.
    if (choice.enterReplaces) qApp->installEventFilter(new EnterReplaces(&dialog));
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QPushButton* save = buttons->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    // Clicked from the dialog's own loop once this returns: a question it asks is then a box
    // of its own, which the modal box helper answers.
    QTimer::singleShot(0, save, &QAbstractButton::click);
}

}  // namespace

// The handler captures this object, which must therefore stay at its address for as long as the
// box may call it.
SaveDialogUser::SaveDialogUser(ModalBox& box, std::vector<Choice> choices)
    : m_choices(std::move(choices)) {
    box.handleOtherDialogs([this](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (!files) {
            ADD_FAILURE() << "a dialog other than a file dialog: "
                          << dialog.windowTitle().toStdString();
            dialog.reject();
            return;
        }
        m_seen.push_back(look(*files));
        // The record is added before this check, so a dialog beyond the last choice fails the test
        // and still appears in seen().
        if (m_seen.size() > m_choices.size()) {
            ADD_FAILURE() << "the save dialog opened more often than expected";
            files->reject();
            return;
        }
        act(*files, m_choices[m_seen.size() - 1], m_seen.back());
        // True for any fatal failure so far in the running test, not just one raised by act().
        if (::testing::Test::HasFatalFailure()) files->reject();
    });
}

// Counts from 0, while the failure message counts from 1: dialog(0) with nothing seen reports
// number 1.
SeenDialog SaveDialogUser::dialog(std::size_t index) const {
    if (index >= m_seen.size()) {
        ADD_FAILURE() << "no save dialog number " << index + 1 << " was seen";
        return {};
    }
    return m_seen[index];
}

}  // namespace testing_support
