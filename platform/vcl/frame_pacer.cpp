/*
 * Allows or refuses a paint by the time since the last one.
 */
#include "vcl/frame_pacer.h"

namespace vcl {

bool FramePacer::paintDue(bool last) {
    const auto now = std::chrono::steady_clock::now();
    if (!last && now - m_lastPaint < m_interval) return false;
    m_lastPaint = now;
    return true;
}

}  // namespace vcl
