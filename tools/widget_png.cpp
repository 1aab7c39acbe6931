/*
 * Grabs widgets into PNG files, with paths on standard output and failures on standard error.
 */
#include "widget_png.h"

#include <QApplication>
#include <cstdio>

namespace render {

void settle() {
    // A fixed count, so a repeating timer cannot keep it here.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool saveWidgetPng(QWidget& widget, const QDir& folder, const char* name) {
    settle();
    const QString path = folder.filePath(QString::fromUtf8(name));
    if (!widget.grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace render
