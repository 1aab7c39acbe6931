#include "vcl/label.h"

#include <QMouseEvent>

#include "vcl/qt_text.h"

namespace vcl {

Label::Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

std::string Label::caption() const {
    return m_captionHeld ? m_heldCaption : toText(text());
}

void Label::setCaption(std::string_view caption) {
    if (m_held) {
        m_heldCaption.assign(caption);
        m_captionHeld = true;
        emit captionChanged();
        return;
    }
    setText(toQString(caption));
    emit captionChanged();
}

void Label::holdPainting(bool hold) {
    if (hold == m_held) return;
    m_held = hold;
    // Its painting is not switched off: a label with updates off is left out when its window
    // repaints the area it covers, which then shows blank until the label is released.
    if (!hold && m_captionHeld) {
        m_captionHeld = false;
        setText(toQString(m_heldCaption));
    }
}

void Label::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release on the label; letting go elsewhere is no click.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click) emit clicked();
}

}  // namespace vcl
