#pragma once

class QWidget;

// For commands that run to their end inside one event handler, yet must show progress.
namespace vcl {

// Handles every pending input and paint event, then returns (Application.ProcessMessages). The
// window system is asked at most once a millisecond; what the program posted, at every call.
void processMessages();
// Paints the control at once, as VCL's Repaint: its new state is on screen before the handler
// returns to the event loop. A label whose painting is held is left as it shows.
void repaintNow(QWidget* control);

}  // namespace vcl
