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

void ProgressBar::showPosition() {
    m_position = m_max > m_min ? std::clamp(m_position, m_min, m_max) : m_min;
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
