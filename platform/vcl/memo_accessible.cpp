/*
 * Answers an accessibility client's questions about a memo's text, caret and selection by sending
 * messages to the widget, keeping no copy of its own. The client counts in characters and
 * Scintilla in UTF-8 bytes, so offsets coming in pass through positionOf() and positions going out
 * through offsetOf(). Both count from the start of the text: with "é1" held, offset 1 is position
 * 2.
 */
#include "vcl/memo_accessible.h"

#include <QByteArray>

#include "vcl/memo.h"

namespace vcl {

using Sci = QsciScintillaBase;

MemoAccessible::MemoAccessible(Memo* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

QAccessibleInterface* MemoAccessible::create(const QString& className, QObject* object) {
    if (className == QLatin1String("vcl::Memo")) {
        if (auto* memo = qobject_cast<Memo*>(object)) return new MemoAccessible(memo);
    }
    // A null answer lets Qt go on looking for another interface for the object.
    return nullptr;
}

void* MemoAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: the text interface is the second base, so its address differs from that of
    // the whole object, and the caller takes the void pointer for that base.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString MemoAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) return text(0, characterCount());
    return QAccessibleWidget::text(kind);
}

void MemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // With nothing selected both offsets stay 0, wherever the caret is.
    if (selectionIndex != 0 || selectionCount() == 0) return;
    *startOffset = offsetOf(send(Sci::SCI_GETSELECTIONSTART));
    *endOffset = offsetOf(send(Sci::SCI_GETSELECTIONEND));
}

int MemoAccessible::selectionCount() const {
    return send(Sci::SCI_GETSELECTIONSTART) == send(Sci::SCI_GETSELECTIONEND) ? 0 : 1;
}

void MemoAccessible::addSelection(int startOffset, int endOffset) {
    // A memo offers one selection, index 0, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void MemoAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        send(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(send(Sci::SCI_GETCURRENTPOS)));
}

void MemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    // The anchor goes to the start and the caret to the end.
    send(Sci::SCI_SETSEL, static_cast<unsigned long>(positionOf(startOffset)),
         positionOf(endOffset));
}

int MemoAccessible::cursorPosition() const {
    return offsetOf(send(Sci::SCI_GETCURRENTPOS));
}

void MemoAccessible::setCursorPosition(int position) {
    send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(positionOf(position)));
}

QString MemoAccessible::text(int startOffset, int endOffset) const {
    const long start = positionOf(startOffset);
    const long end = positionOf(endOffset);
    if (end <= start) return {};
    // The pointer leads into Scintilla's own buffer and holds only until the text changes, so the
    // bytes are converted into a QString at once.
    const auto* bytes = reinterpret_cast<const char*>(static_cast<std::intptr_t>(
        send(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start)));
    return QString::fromUtf8(bytes, end - start);
}

int MemoAccessible::characterCount() const {
    return offsetOf(send(Sci::SCI_GETLENGTH));
}

QRect MemoAccessible::characterRect(int offset) const {
    const long position = positionOf(offset);
    const int x = static_cast<int>(send(Sci::SCI_POINTXFROMPOSITION, 0, position));
    const int y = static_cast<int>(send(Sci::SCI_POINTYFROMPOSITION, 0, position));
    // At a line's end the next position lies on the line below, usually further left, so next - x
    // can be negative; the width is then taken as 1.
    const int next =
        static_cast<int>(send(Sci::SCI_POINTXFROMPOSITION, 0,
                              send(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position))));
    const int height = static_cast<int>(
        send(Sci::SCI_TEXTHEIGHT,
             static_cast<unsigned long>(
                 send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)))));
    auto* memo = static_cast<Memo*>(widget());
    const QPoint topLeft = memo->viewport()->mapToGlobal(QPoint(x, y));
    return QRect(topLeft, QSize(std::max(next - x, 1), height));
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const {
    auto* memo = static_cast<Memo*>(widget());
    const QPoint local = memo->viewport()->mapFromGlobal(point);
    // Scintilla answers -1 when no character is close to the point, and that must not reach
    // offsetOf().
    const long position =
        send(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(local.x()), local.y());
    return position < 0 ? -1 : offsetOf(position);
}

void MemoAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // Scintilla favours the second argument when the range does not fit in the window, so the
    // start is passed last.
    send(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(positionOf(endIndex)),
         positionOf(startIndex));
}

QString MemoAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One plain style throughout.
    *startOffset = 0;
    *endOffset = std::max(characterCount(), offset);
    return {};
}

long MemoAccessible::send(unsigned int message, unsigned long wParam, long lParam) const {
    return static_cast<Memo*>(widget())->SendScintilla(message, wParam, lParam);
}

int MemoAccessible::offsetOf(long position) const {
    return static_cast<int>(send(Sci::SCI_COUNTCHARACTERS, 0, position));
}

// With three characters held, offset 5 gets 0 from Scintilla and becomes the text's length, while
// offset 0 keeps its true 0.
long MemoAccessible::positionOf(int offset) const {
    const long position = send(Sci::SCI_POSITIONRELATIVE, 0, offset);
    // Past the end, Scintilla answers 0.
    return offset > 0 && position == 0 ? send(Sci::SCI_GETLENGTH) : position;
}

}  // namespace vcl
