/*
 * Keeps anchored controls in step with their parents through an event filter that the root widget
 * owns. A walk over the widget tree registers the controls whose anchors differ from left and top,
 * with their geometry and the size their parent starts from. When such a parent is resized, places
 * are worked out afresh from that design, so rounding does not add up over many resizes. A
 * geometry that differs from the one set here came from other code and is turned back into a
 * design.
 */
#include "vcl/anchors.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>
#include <QtDebug>
#include <algorithm>
#include <map>
#include <vector>

namespace vcl {

namespace {

struct Sides {
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;
    bool isDefault() const { return left && top && !right && !bottom; }
};

Sides parseSides(const QString& words) {
    // Starts with no side set, unlike the defaults of Sides, so an empty property means anchored
    // to nothing, and the control keeps its centre.
    Sides sides{false, false, false, false};
    for (const QString& raw : words.split(u',', Qt::SkipEmptyParts)) {
        const QString word = raw.trimmed().toLower();
        if (word == u"left") {
            sides.left = true;
        } else if (word == u"top") {
            sides.top = true;
        } else if (word == u"right") {
            sides.right = true;
        } else if (word == u"bottom") {
            sides.bottom = true;
        } else {
            qWarning() << "anchors: unknown side" << raw;
        }
    }
    return sides;
}

// Where a control lies along one axis, given what it is anchored to and how far its parent has
// grown since the design.
void follow(int& start, int& length, bool nearSide, bool farSide, int growth) {
    // With a growth of 100, a control at 300 and 80 long becomes 180 long when held on both sides,
    // moves to 400 when held on the far side, and to 350 when held on neither.
    if (nearSide && farSide) {
        length = std::max(0, length + growth);
    } else if (farSide) {
        start += growth;
    } else if (!nearSide) {
        start += growth / 2;
    }
}

// The inverse: the designed place of a control that code has put somewhere.
void unfollow(int& start, int& length, bool nearSide, bool farSide, int growth) {
    // Division by two rounds towards zero, so a centred control's shift is undone exactly: growth
    // 5 adds 2, growth -5 takes 2 away.
    follow(start, length, nearSide, farSide, -growth);
}

class AnchorKeeper : public QObject {
public:
    explicit AnchorKeeper(QWidget* root) : QObject(root) {}

    void add(QWidget* control, Sides sides);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Control {
        // Becomes null when the widget is destroyed; the entry stays in the list and is skipped.
        QPointer<QWidget> widget;
        Sides sides;
        QRect designed;
        // The geometry set or learnt last, by which eventFilter tells its own changes from those
        // of other code.
        QRect applied;
    };

    QWidget* sizeSource(QWidget* parent) const;
    QSize growth(const QWidget* parent) const;
    void place(Control& control);
    void placeChildrenOf(QWidget* source);
    void relearn(Control& control);

    std::vector<Control> m_controls;
    // Keyed by the widget whose size counts, which for a tab page is the tab widget.
    std::map<const QWidget*, QSize> m_designedSizes;
    std::map<const QWidget*, QWidget*> m_sources;
};

// Qt lays out the pages of a hidden tab widget only when it is first shown, so a page's own size
// says nothing before then; its tab widget's size does.
QWidget* AnchorKeeper::sizeSource(QWidget* parent) const {
    // QTabWidget keeps its pages in a QStackedWidget, so the tab widget is the page's grandparent.
    auto* stack = qobject_cast<QStackedWidget*>(parent->parentWidget());
    if (stack) {
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) return tabs;
    }
    return parent;
}

void AnchorKeeper::add(QWidget* control, Sides sides) {
    QWidget* parent = control->parentWidget();
    QWidget* source = sizeSource(parent);
    // The first control registered under a source fixes its designed size; later ones share it.
    if (!m_designedSizes.count(source)) {
        m_designedSizes[source] = source->size();
        source->installEventFilter(this);
    }
    m_sources[parent] = source;
    m_controls.push_back({control, sides, control->geometry(), control->geometry()});
    control->installEventFilter(this);
}

QSize AnchorKeeper::growth(const QWidget* parent) const {
    // at() throws for an unknown key, so the parent must be one that add has recorded.
    const QWidget* source = m_sources.at(parent);
    return source->size() - m_designedSizes.at(source);
}

void AnchorKeeper::place(Control& control) {
    const QSize grown = growth(control.widget->parentWidget());
    int x = control.designed.x();
    int y = control.designed.y();
    int width = control.designed.width();
    int height = control.designed.height();
    follow(x, width, control.sides.left, control.sides.right, grown.width());
    follow(y, height, control.sides.top, control.sides.bottom, grown.height());
    // Stored before setGeometry, which can send its events at once; eventFilter would otherwise
    // take this move for one made by other code.
    control.applied = QRect(x, y, width, height);
    if (control.widget->geometry() != control.applied) control.widget->setGeometry(control.applied);
    // A hidden control gets its resize event only when shown; what is anchored inside it must
    // follow now.
    if (m_designedSizes.count(control.widget)) placeChildrenOf(control.widget);
}

void AnchorKeeper::placeChildrenOf(QWidget* source) {
    for (Control& control : m_controls) {
        if (!control.widget) continue;
        if (m_sources.at(control.widget->parentWidget()) == source) place(control);
    }
}

void AnchorKeeper::relearn(Control& control) {
    const QSize grown = growth(control.widget->parentWidget());
    const QRect now = control.widget->geometry();
    int x = now.x();
    int y = now.y();
    int width = now.width();
    int height = now.height();
    unfollow(x, width, control.sides.left, control.sides.right, grown.width());
    unfollow(y, height, control.sides.top, control.sides.bottom, grown.height());
    // If the parent has grown by 100 and code puts a right-anchored control at 350, its designed
    // position becomes 250, and place leads back to 350.
    control.designed = QRect(x, y, width, height);
    control.applied = now;
}

bool AnchorKeeper::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::Resize && type != QEvent::Move) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (type == QEvent::Resize && m_designedSizes.count(widget)) placeChildrenOf(widget);
    for (Control& control : m_controls) {
        // Returning false below lets the widget handle the event as usual.
        if (control.widget == widget && widget->geometry() != control.applied) relearn(control);
    }
    return false;
}

void collect(QWidget* widget, AnchorKeeper& keeper) {
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant anchors = child->property("anchors");
        if (anchors.isValid()) {
            const Sides sides = parseSides(anchors.toString());
            // A control held left and top keeps its position in the parent without help, so it is
            // not registered.
            if (!sides.isDefault()) keeper.add(child, sides);
        }
        collect(child, keeper);
    }
}

}  // namespace

void installAnchors(QWidget* root) {
    auto* keeper = new AnchorKeeper(root);
    collect(root, *keeper);
}

}  // namespace vcl
