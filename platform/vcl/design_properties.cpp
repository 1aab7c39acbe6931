#include "vcl/design_properties.h"

#include <QPalette>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <QtDebug>
#include <array>
#include <optional>

#include "vcl/anchors.h"

namespace vcl {

namespace {

struct SystemColor {
    const char16_t* name;
    QPalette::ColorRole role;
};

// The system colours are the desktop's, so they are taken from the palette rather than fixed.
constexpr std::array<SystemColor, 3> kSystemColors = {{
    {u"clBtnFace", QPalette::Button},
    {u"clWindow", QPalette::Base},
    {u"clHighlight", QPalette::Highlight},
}};

std::optional<QPalette::ColorRole> systemColorRole(const QString& name) {
    for (const auto& color : kSystemColors) {
        if (name == QStringView(color.name)) return color.role;
    }
    return std::nullopt;
}

// The colour goes into the Window role of the palette, which the controls inherit as VCL's do
// with ParentColor. Setting the background role instead would make every label inherit it and
// write its text in ButtonText, whatever font colour the form gave it.
void applyColor(QWidget* widget) {
    const QVariant color = widget->property("color");
    if (!color.isValid()) return;
    const auto role = systemColorRole(color.toString());
    if (!role) {
        qWarning() << "color: unknown system colour" << color.toString();
        return;
    }
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Window, palette.brush(group, *role));
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void applyAutoSize(QWidget* widget) {
    if (!widget->property("autoSize").toBool()) return;
    // The style and font take effect on polishing; a size hint taken before that is wrong.
    widget->ensurePolished();
    widget->resize(widget->sizeHint());
}

void applyPosition(QWidget* widget) {
    const QVariant position = widget->property("designedPosition");
    if (position.isValid() && widget->isWindow()) widget->move(position.toPoint());
}

void apply(QWidget* widget) {
    applyColor(widget);
    applyAutoSize(widget);
    applyPosition(widget);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) apply(child);
}

}  // namespace

void applyDesignProperties(QWidget* root) {
    apply(root);
    installAnchors(root);
}

}  // namespace vcl
