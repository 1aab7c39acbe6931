#pragma once

#include <QAccessibleWidget>

namespace vcl {

class ComboBox;

// What a screen reader reads of a drop-down list. Qt's own version, on Linux, gives the text in
// the box as the box's name, so that a list is announced by whatever it holds, or by the group
// box around it when it holds nothing. Here the name is the label's (its buddy) or the one the
// form gives it, and the text in the box stays its value.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(ComboBox* comboBox);

    // For QAccessible::installFactory: answers for vcl::ComboBox and nothing else.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QString text(QAccessible::Text kind) const override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // The line edit, where typing goes, has the focus whenever the box has it.
    QAccessibleInterface* focusChild() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    ComboBox* comboBox() const;
};

}  // namespace vcl
