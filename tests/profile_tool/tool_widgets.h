#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

class QPushButton;
class QTreeWidget;
class QWidget;

// Reaching the profile tool's controls as the user sees them.
namespace profile_tool_test {

// The button of that text (with its '&'); fails the test and gives null when there is none.
QPushButton* button(QWidget& window, const QString& text);

// The texts of a list's row in those columns; empty when there is no such row.
QStringList row(const QTreeWidget& list, int index, std::initializer_list<int> columns = {0, 1, 2});

}  // namespace profile_tool_test
