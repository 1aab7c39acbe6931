#pragma once

#include <chrono>

namespace vcl {

// For a command that updates its progress far more often than a screen shows frames: painting
// the controls at every update can cost more than the work itself, so they are painted at most
// once a frame (1/60 s, or the longer interval given), and always at the last update, so that
// what stays on screen is what was set last. Every value is still set at every update.
class FramePacer {
public:
    static constexpr std::chrono::microseconds kFrame{16667};

    explicit FramePacer(std::chrono::microseconds interval = kFrame) : m_interval(interval) {}

    // Whether to paint now: an interval has passed since the last paint it allowed, or `last`.
    bool paintDue(bool last);

private:
    std::chrono::microseconds m_interval;
    std::chrono::steady_clock::time_point m_lastPaint{};
};

}  // namespace vcl
