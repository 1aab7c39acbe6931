#include "vcl/message_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "vcl/label.h"

namespace vcl {

namespace {

// How often the window system is asked for what it holds. A search calls in at every e-mail,
// tens of thousands of times a second, and each asking is a system call and a turn of the whole
// event loop, which costs more than reading the e-mail; input handled a millisecond later is
// none the later to the eye or the hand.
constexpr qint64 kSystemEventsEveryNs = 1'000'000;

}  // namespace

void processMessages() {
    // What the program posted to itself (a queued call, a close asked for, a paint) is handled at
    // every call, as it costs no system call: a request made during an e-mail is met at the next.
    static QElapsedTimer sinceSystemEvents;
    if (sinceSystemEvents.isValid() && sinceSystemEvents.nsecsElapsed() < kSystemEventsEveryNs) {
        QCoreApplication::sendPostedEvents();
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceSystemEvents.start();
}

void repaintNow(QWidget* control) {
    // A held label has nothing new to show.
    if (const auto* label = qobject_cast<const Label*>(control); label && label->paintingHeld()) {
        return;
    }
    control->repaint();
}

}  // namespace vcl
