#include "vcl/message_loop.h"

#include <QCoreApplication>
#include <QWidget>

namespace vcl {

void processMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void repaintNow(QWidget* control) {
    control->repaint();
}

}  // namespace vcl
