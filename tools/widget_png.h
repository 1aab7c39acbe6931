#pragma once

#include <QDir>
#include <QWidget>

// What the render tools share: a widget saved as the PNG a person would see, once the events
// it has pending (layout, paints) have run. Prints the file's path, or says why it could not.
namespace render {

// Runs the pending events a few times: a layout can post the paint it needs.
void settle();

bool saveWidgetPng(QWidget& widget, const QDir& folder, const char* name);

}  // namespace render
