/*
 * Presents the combo box to assistive technology as a widget with up to two children, the popup's
 * list and the line edit, and with actions that open and close the popup. The child methods share
 * the numbering of Child and have to agree on it. Queries not answered here go to
 * QAccessibleWidget.
 */
#include "vcl/combo_box_accessible.h"

#include <QAbstractItemView>
#include <QKeySequence>
#include <QLineEdit>

#include "vcl/combo_box.h"

namespace vcl {

namespace {

// The list comes first, so that without a line edit the one remaining child still has index 0.
enum Child { kList, kLineEdit };

}  // namespace

ComboBoxAccessible::ComboBoxAccessible(ComboBox* comboBox)
    : QAccessibleWidget(comboBox, QAccessible::ComboBox) {}

QAccessibleInterface* ComboBoxAccessible::create(const QString& className, QObject* object) {
    // Returning nullptr for other class names lets Qt go on to its other factories.
    if (className == QLatin1String("vcl::ComboBox")) {
        if (auto* comboBox = qobject_cast<ComboBox*>(object)) {
            return new ComboBoxAccessible(comboBox);
        }
    }
    return nullptr;
}

ComboBox* ComboBoxAccessible::comboBox() const {
    // The cast holds because the constructor takes nothing but a ComboBox.
    return static_cast<ComboBox*>(widget());
}

QString ComboBoxAccessible::text(QAccessible::Text kind) const {
    switch (kind) {
        case QAccessible::Value:
            return comboBox()->currentText();
        case QAccessible::Accelerator:
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(kind);
    }
}

int ComboBoxAccessible::childCount() const {
    return comboBox()->lineEdit() ? 2 : 1;
}

QAccessibleInterface* ComboBoxAccessible::child(int index) const {
    if (index == kList) return QAccessible::queryAccessibleInterface(comboBox()->view());
    if (index == kLineEdit && comboBox()->lineEdit()) {
        return QAccessible::queryAccessibleInterface(comboBox()->lineEdit());
    }
    return nullptr;
}

int ComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // A screen reader's bridge may ask after an object that has no interface.
    if (!child) return -1;
    if (child->object() == comboBox()->view()) return kList;
    if (comboBox()->lineEdit() && child->object() == comboBox()->lineEdit()) return kLineEdit;
    return -1;
}

QAccessibleInterface* ComboBoxAccessible::childAt(int x, int y) const {
    QLineEdit* lineEdit = comboBox()->lineEdit();
    // The point is in screen coordinates, so the line edit's rectangle is mapped to the screen
    // first. A point on the arrow button yields no child.
    if (lineEdit && QRect(lineEdit->mapToGlobal(QPoint(0, 0)), lineEdit->size()).contains(x, y)) {
        return child(kLineEdit);
    }
    return nullptr;
}

QAccessibleInterface* ComboBoxAccessible::focusChild() const {
    return comboBox()->lineEdit() ? child(kLineEdit) : nullptr;
}

QStringList ComboBoxAccessible::actionNames() const {
    return QStringList(showMenuAction()) << QAccessibleWidget::actionNames();
}

void ComboBoxAccessible::doAction(const QString& actionName) {
    // Both actions toggle the popup: either one closes it when it is open.
    if (actionName != showMenuAction() && actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (comboBox()->view()->isVisible()) {
        comboBox()->hidePopup();
    } else {
        comboBox()->showPopup();
    }
}

QStringList ComboBoxAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == showMenuAction()) return {text(QAccessible::Accelerator)};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

}  // namespace vcl
