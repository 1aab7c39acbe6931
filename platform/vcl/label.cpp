#include "vcl/label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>

#include "vcl/qt_text.h"

namespace vcl {

namespace {

// What a screen reader reads of a label: the text it shows, and nothing when it shows nothing.
// Qt's own version names an empty label after the group box around it, so that the progress
// captions, empty at rest, were heard as "Opciones".
class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(Label* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    static QAccessibleInterface* create(const QString& className, QObject* object) {
        if (className != QLatin1String("vcl::Label")) return nullptr;
        auto* label = qobject_cast<Label*>(object);
        return label ? new LabelAccessible(label) : nullptr;
    }

    QString text(QAccessible::Text kind) const override {
        const auto* label = static_cast<const Label*>(widget());
        if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
        return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
    }
};

}  // namespace

Label::Label(QWidget* parent) : QLabel(parent) {
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&LabelAccessible::create);
        return true;
    }();
    (void)accessibleInstalled;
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
