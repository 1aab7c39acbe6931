#include "vcl/combo_box.h"

#include <QAccessible>
#include <QCompleter>
#include <QLineEdit>
#include <QStringList>

#include "vcl/combo_box_accessible.h"
#include "vcl/qt_text.h"

namespace vcl {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&ComboBoxAccessible::create);
        return true;
    }();
    (void)accessibleInstalled;
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(8);
    // Qt's default completer matches without regard to case and, on Enter or leaving the box,
    // replaces "inbox" by an item "Inbox"; folder names are compared byte for byte later on.
    if (completer()) completer()->setCaseSensitivity(Qt::CaseSensitive);
}

std::string ComboBox::text() const {
    return toText(currentText());
}

void ComboBox::setText(std::string_view text) {
    setEditText(toQString(text));
}

void ComboBox::clearAll() {
    clear();
    clearEditText();
}

void ComboBox::addItems(const text::TextList& items) {
    if (items.empty()) return;
    QStringList list;
    list.reserve(static_cast<qsizetype>(items.count()));
    for (std::size_t i = 0; i < items.count(); ++i) list.append(toQString(items[i]));
    const QString kept = currentText();
    const bool hadCurrent = currentIndex() >= 0;
    QComboBox::addItems(list);
    if (!hadCurrent) setCurrentIndex(-1);
    setEditText(kept);
}

text::TextList ComboBox::items() const {
    text::TextList list;
    for (int i = 0; i < count(); ++i) list.add(toText(itemText(i)));
    return list;
}

}  // namespace vcl
