#pragma once

#include <chrono>
#include <initializer_list>
#include <optional>
#include <vector>

namespace vcl {

class Label;
class ProgressBar;

// Progress controls that a command updates at every step but lets paint at most once an
// interval, which each command chooses for its own panel: between paints they hold their
// painting back, while every value is still set, and at a paint they show what was set last.
// Painting a progress panel can cost more than a step's own work. Outside a run nothing is held.
class PacedProgress {
public:
    // A screen's frame: a shorter interval would paint what nobody sees.
    static constexpr std::chrono::microseconds kFrame{16667};

    explicit PacedProgress(std::chrono::microseconds interval) : m_interval(interval) {}
    void setControls(std::initializer_list<ProgressBar*> bars,
                     std::initializer_list<Label*> labels);

    // Held for the life of the command's loop. Its first step paints; when it goes, however the
    // loop ends, the controls stop holding back and paint at once.
    class Run {
    public:
        explicit Run(PacedProgress& progress);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        PacedProgress& m_progress;
    };

    // After a step's values are set: the controls paint if an interval has passed since they
    // last did, else they hold.
    void step();

private:
    bool paintDue();
    void hold(bool held);
    void paintNow();

    std::chrono::microseconds m_interval;
    // Nothing until a run's first paint: the clock's zero is no paint, and may be closer than
    // an interval.
    std::optional<std::chrono::steady_clock::time_point> m_lastPaint;
    std::vector<ProgressBar*> m_bars;
    std::vector<Label*> m_labels;
    bool m_running = false;
};

}  // namespace vcl
