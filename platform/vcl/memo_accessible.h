#pragma once

#include <QAccessibleWidget>

namespace vcl {

class Memo;

// What a screen reader, or a test on the accessibility bus, reads of a memo: its text, caret and
// selection, asked for when wanted. Scintilla's own version counts the characters up to the
// caret on every repaint, which at the end of a long result makes each key typed take seconds.
class MemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MemoAccessible(Memo* memo);

    // For QAccessible::installFactory: answers for vcl::Memo and nothing else.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    // Characters from the start to a byte position of Scintilla's, and back.
    int offsetOf(long position) const;
    long positionOf(int offset) const;
};

}  // namespace vcl
