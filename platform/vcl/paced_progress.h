#pragma once

#include <chrono>
#include <initializer_list>
#include <vector>

#include "vcl/frame_pacer.h"

namespace vcl {

class Label;
class ProgressBar;

// Progress controls that a command updates at every step but lets paint at most once an
// interval: between frames they hold their painting back, while every value is still set, and
// at a frame they paint what was set last. Painting a progress panel can cost more than a
// step's own work. Outside a run nothing is held.
class PacedProgress {
public:
    explicit PacedProgress(std::chrono::microseconds interval) : m_pacer(interval) {}
    void setControls(std::initializer_list<ProgressBar*> bars,
                     std::initializer_list<Label*> labels);

    // Held for the life of the command's loop. When it goes, however the loop ends, the
    // controls stop holding back and paint at once.
    class Run {
    public:
        explicit Run(PacedProgress& progress);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        PacedProgress& m_progress;
    };

    // After a step's values are set: the controls paint if a frame is due, else they hold.
    void step();

private:
    void hold(bool held);
    void paintNow();

    FramePacer m_pacer;
    std::vector<ProgressBar*> m_bars;
    std::vector<Label*> m_labels;
    bool m_running = false;
};

}  // namespace vcl
