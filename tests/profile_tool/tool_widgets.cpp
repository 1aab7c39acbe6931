/*
 * Looks through a window's push buttons at any depth for an exact text, and copies the cells of a
 * top-level list row into strings, which the window tests click and compare.
 */
#include "tool_widgets.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

namespace profile_tool_test {

QPushButton* button(QWidget& window, const QString& text) {
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
    }
    // ADD_FAILURE records the failure without ending the test, so the null goes on to the caller.
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

QStringList row(const QTreeWidget& list, int index, std::initializer_list<int> columns) {
    const QTreeWidgetItem* item = list.topLevelItem(index);
    QStringList texts;
    for (const int column : columns) {
        if (item) texts << item->text(column);
    }
    return texts;
}

}  // namespace profile_tool_test
