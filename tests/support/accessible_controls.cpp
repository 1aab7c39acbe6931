/*
 * Lists a window's controls by walking Qt's focus chain and asking the accessibility interface for
 * each one's role and name. Both public functions start from listedWidgets, so they agree on what
 * counts as a control and in what order. Nothing is kept between calls.
 */
#include "support/accessible_controls.h"

#include <QAccessible>
#include <QGroupBox>
#include <QMetaEnum>
#include <QProgressBar>
#include <QWidget>
#include <ostream>

namespace testing_support {

namespace {

bool isControl(const QWidget& widget) {
    // A widget with a focus proxy hands its focus to another widget, so counting both would list
    // one control twice.
    if (widget.focusProxy()) return false;
    // The TabFocus bit is also part of StrongFocus and WheelFocus, so those policies pass as well.
    return (widget.focusPolicy() & Qt::TabFocus) || qobject_cast<const QProgressBar*>(&widget);
}

// A control's own parts (a tab bar's scroll buttons, a drop-down's line edit) are not listed: the
// user reaches them through the control.
bool listed(const QWidget& widget, const QWidget& window) {
    if (widget.window() != &window || !isControl(widget)) return false;
    // The climb stops below the window, so the window's own focus policy hides nothing. For a line
    // edit inside an editable drop-down, the drop-down is met on the way up and the line edit is
    // dropped.
    for (const QWidget* up = widget.parentWidget(); up && up != &window; up = up->parentWidget()) {
        if (isControl(*up)) return false;
    }
    return true;
}

QString roleName(QAccessible::Role role) {
    // A role with no key in the enum gives a null key, which becomes an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

std::vector<QWidget*> listedWidgets(QWidget& window) {
    std::vector<QWidget*> widgets;
    // The focus chain is a ring through the window's widgets, hidden ones included: the walk ends
    // when it comes back to the window.
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if (listed(*w, window)) widgets.push_back(w);
    }
    return widgets;
}

QString nameOf(QWidget& widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

}  // namespace

void PrintTo(const AccessibleControl& control, std::ostream* out) {
    *out << '{' << control.object.toStdString() << ", " << control.role.toStdString() << ", \""
         << control.name.toStdString() << "\"}";
}

std::vector<AccessibleControl> accessibleControls(QWidget& window) {
    std::vector<AccessibleControl> controls;
    for (QWidget* widget : listedWidgets(window)) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        controls.push_back({widget->objectName(),
                            accessible ? roleName(accessible->role()) : QStringLiteral("(none)"),
                            nameOf(*widget)});
    }
    return controls;
}

std::vector<QString> namedAfterGroupBox(QWidget& window) {
    std::vector<QString> found;
    for (QWidget* widget : listedWidgets(window)) {
        const QString name = nameOf(*widget).trimmed();
        for (QWidget* up = widget->parentWidget(); up && up != &window; up = up->parentWidget()) {
            const auto* box = qobject_cast<QGroupBox*>(up);
            // Spaces around the title or name do not hide a match, while the reported text keeps
            // the title as written. The climb goes on after a match, so two nested boxes of the
            // same title give two entries.
            if (box && box->title().trimmed() == name) {
                found.push_back(widget->objectName() + QStringLiteral(": ") + box->title());
            }
        }
    }
    return found;
}

}  // namespace testing_support
