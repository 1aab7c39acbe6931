/*
 * Spaces out the painting of a command's progress controls: a Run marks the loop, and each step()
 * inside it holds or frees them all by the time since the last paint.
 */
#include "vcl/paced_progress.h"

#include "vcl/label.h"
#include "vcl/message_loop.h"
#include "vcl/progress_bar.h"

namespace vcl {

void PacedProgress::setControls(std::initializer_list<ProgressBar*> bars,
                                std::initializer_list<Label*> labels) {
    m_bars.assign(bars.begin(), bars.end());
    m_labels.assign(labels.begin(), labels.end());
}

PacedProgress::Run::Run(PacedProgress& progress) : m_progress(progress) {
    m_progress.m_running = true;
    m_progress.m_lastPaint.reset();
}

PacedProgress::Run::~Run() {
    m_progress.m_running = false;
    // Must come before paintNow(), as repaintNow() skips a label still held.
    m_progress.hold(false);
    m_progress.paintNow();
}

void PacedProgress::step() {
    if (m_running) hold(!paintDue());
}

// A true answer also restarts the interval: at 16667 µs, after a paint at 0, a step at 10000 holds
// and one at 20000 paints.
bool PacedProgress::paintDue() {
    const auto now = std::chrono::steady_clock::now();
    if (m_lastPaint && now - *m_lastPaint < m_interval) return false;
    m_lastPaint = now;
    return true;
}

void PacedProgress::hold(bool held) {
    for (ProgressBar* bar : m_bars) bar->holdPainting(held);
    for (Label* label : m_labels) label->holdPainting(held);
}

void PacedProgress::paintNow() {
    for (ProgressBar* bar : m_bars) repaintNow(bar);
    for (Label* label : m_labels) repaintNow(label);
}

}  // namespace vcl
