#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <vector>

#include "support/modal_box.h"

namespace testing_support {

// A save dialog as it opened, and what its folder listed once the user had picked a filter.
struct SeenDialog {
    QString title;
    // What the name box held.
    QString proposedName;
    // The list of file types as shown, and the one selected.
    QStringList filters;
    QString filter;
    bool qtOwnDialog = false;
    bool applicationModal = false;
    bool sizeGrip = false;
    bool fixedSize = false;
    // The folder it opened in, and its size then.
    QString openedIn;
    QSize size;
    // The titles of the list's columns, " (cortado)" after each one its column cuts.
    QStringList columns;
    // "name: type" of each entry of the folder, once it listed waitToList.
    QStringList types;
    QStringList listed;
};

// One visit to the save dialog, in this order: go to the folder, pick the type, look at the
// list, then cancel, or type the name and click Save.
struct Choice {
    // Where the user goes first; empty stays where the dialog opened.
    std::filesystem::path folder;
    // Typed into the name box; none keeps the name proposed.
    std::optional<QString> name;
    // The row picked from the list of file types.
    std::optional<int> filterRow;
    // Waits until the folder lists exactly these names, sorted, as files the user can pick.
    std::optional<QStringList> waitToList;
    bool cancel = false;
    // What Enter answers if the dialog asks before replacing a file: Qt's default is "No".
    bool enterReplaces = false;
};

inline Choice cancelledIn(const std::filesystem::path& folder) {
    Choice choice;
    choice.folder = folder;
    choice.cancel = true;
    return choice;
}

inline Choice saveIn(const std::filesystem::path& folder, std::optional<QString> name = {}) {
    Choice choice;
    choice.folder = folder;
    choice.name = std::move(name);
    return choice;
}

// Answers the file dialogs the box meets with these choices in turn, as a user would: through
// the dialog's own name box, list of types and Save button. The box answers the other boxes;
// arm it with Answer::PressEnter when a question about replacing a file is expected.
class SaveDialogUser {
public:
    SaveDialogUser(ModalBox& box, std::vector<Choice> choices);

    const std::vector<SeenDialog>& seen() const { return m_seen; }
    // The dialog seen at that place; fails the test and gives an empty record when there is none.
    SeenDialog dialog(std::size_t index = 0) const;

private:
    std::vector<Choice> m_choices;
    std::vector<SeenDialog> m_seen;
};

}  // namespace testing_support
