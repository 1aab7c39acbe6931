#pragma once

#include <QString>
#include <iosfwd>
#include <vector>

class QWidget;

namespace testing_support {

// A control as a screen reader meets it: the widget's object name, Qt's accessible role and the
// name read out.
struct AccessibleControl {
    QString object;
    QString role;
    QString name;

    bool operator==(const AccessibleControl&) const = default;
};

// For GoogleTest's messages.
void PrintTo(const AccessibleControl& control, std::ostream* out);

// Every control of the window that takes the focus by Tab, in tab order, and every progress bar,
// whether shown or not, each as Qt's accessibility interface
// (QAccessible::queryAccessibleInterface) gives it. Controls of other windows (a drop-down's popup)
// are left out.
std::vector<AccessibleControl> accessibleControls(QWidget& window);

// The controls whose name is the title of a group box they sit in, as "object: title".
std::vector<QString> namedAfterGroupBox(QWidget& window);

}  // namespace testing_support
