#include "vcl/label.h"

#include <QMouseEvent>

#include "vcl/qt_text.h"

namespace vcl {

Label::Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

std::string Label::caption() const {
    return toText(text());
}

void Label::setCaption(std::string_view caption) {
    setText(toQString(caption));
    emit captionChanged(text());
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
