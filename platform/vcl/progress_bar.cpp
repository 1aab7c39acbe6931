#include "vcl/progress_bar.h"

#include <algorithm>

namespace vcl {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    showPosition();
}

void ProgressBar::setMin(int min) {
    m_min = min;
    showPosition();
}

void ProgressBar::setMax(int max) {
    m_max = max;
    showPosition();
}

void ProgressBar::setPosition(int position) {
    m_position = position;
    showPosition();
}

void ProgressBar::holdPainting(bool hold) {
    if (hold == m_held) return;
    m_held = hold;
    // What was held goes in while painting is still off, so that Qt paints it with the rest of
    // the window at the next paint instead of on its own at once.
    if (!hold && m_positionHeld) showPosition();
    setUpdatesEnabled(!hold);
}

void ProgressBar::showPosition() {
    m_position = m_max > m_min ? std::clamp(m_position, m_min, m_max) : m_min;
    m_positionHeld = m_held;
    if (m_held) return;
    if (m_max > m_min) {
        setRange(m_min, m_max);
        setValue(m_position);
    } else {
        // Qt takes a range of 0 to 0 for "busy" and animates it.
        setRange(0, 1);
        setValue(0);
    }
}

}  // namespace vcl
