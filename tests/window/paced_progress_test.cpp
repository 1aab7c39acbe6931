// Progress controls that a command paints at most once an interval while it runs, and at its end.
#include "vcl/paced_progress.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <chrono>
#include <string>

#include "support/paint_counter.h"
#include "vcl/label.h"
#include "vcl/message_loop.h"
#include "vcl/progress_bar.h"

namespace {

using testing_support::PaintCounter;

class PacedProgressTest : public ::testing::Test {
protected:
    PacedProgressTest() : m_bar(&m_panel), m_label(&m_panel) { m_bar.setMax(10); }

    // A step as a command takes it: its values set, then the pacing asked.
    void step(vcl::PacedProgress& progress, int i) {
        m_bar.setPosition(i);
        m_label.setCaption("Paso " + std::to_string(i));
        progress.step();
    }

    // What Qt has been given to paint, which is what the screen shows.
    int shownPosition() const { return m_bar.value(); }
    std::string shownCaption() const { return m_label.text().toStdString(); }
    bool painting() const { return m_bar.updatesEnabled() && !m_label.paintingHeld(); }

    vcl::PacedProgress paced(std::chrono::microseconds interval) {
        vcl::PacedProgress progress(interval);
        progress.setControls({&m_bar}, {&m_label});
        return progress;
    }

    QWidget m_panel;
    vcl::ProgressBar m_bar;
    vcl::Label m_label;
};

TEST_F(PacedProgressTest, paints_a_runs_first_step_holds_the_next_and_shows_the_last_at_its_end) {
    auto progress = paced(std::chrono::hours(1));
    {
        const vcl::PacedProgress::Run run(progress);
        step(progress, 1);
        EXPECT_TRUE(painting());
        EXPECT_EQ(shownCaption(), "Paso 1");
        // The next step's values go in before it asks, and it holds from then on.
        for (int i = 2; i <= 4; ++i) step(progress, i);
        EXPECT_FALSE(m_bar.updatesEnabled());
        EXPECT_TRUE(m_label.paintingHeld());
        // Every value is kept, while Qt still has what it was given before the hold.
        EXPECT_EQ(m_bar.position(), 4);
        EXPECT_EQ(m_label.caption(), "Paso 4");
        EXPECT_EQ(shownPosition(), 2);
        EXPECT_EQ(shownCaption(), "Paso 2");
    }
    EXPECT_TRUE(painting());
    EXPECT_EQ(shownPosition(), 4);
    EXPECT_EQ(shownCaption(), "Paso 4");
}

// The window repaints a held label's area when something else asks, as a paint of the panel
// beside it does: the label must paint there what it shows, or the screen shows it blank. Its own
// repaints, asked at every step, are what the hold saves.
TEST_F(PacedProgressTest, a_held_label_paints_what_it_shows_when_its_window_repaints_it) {
    m_panel.resize(300, 60);
    m_label.setGeometry(0, 0, 300, 13);
    m_panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel));
    auto progress = paced(std::chrono::hours(1));
    const vcl::PacedProgress::Run run(progress);
    for (int i = 1; i <= 3; ++i) step(progress, i);
    ASSERT_FALSE(painting());
    PaintCounter counter;
    m_label.installEventFilter(&counter);
    vcl::repaintNow(&m_label);
    EXPECT_EQ(counter.paints, 0);
    m_panel.repaint();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(shownCaption(), "Paso 2");
}

TEST_F(PacedProgressTest, an_interval_of_nothing_paints_every_step) {
    auto progress = paced(std::chrono::microseconds(0));
    const vcl::PacedProgress::Run run(progress);
    for (int i = 1; i <= 3; ++i) {
        step(progress, i);
        EXPECT_TRUE(painting());
        EXPECT_EQ(shownPosition(), i);
    }
}

TEST_F(PacedProgressTest, a_new_run_paints_its_first_step_however_soon_it_starts) {
    auto progress = paced(std::chrono::hours(1));
    {
        const vcl::PacedProgress::Run first(progress);
        step(progress, 1);
    }
    const vcl::PacedProgress::Run second(progress);
    step(progress, 5);
    EXPECT_TRUE(painting());
    EXPECT_EQ(shownCaption(), "Paso 5");
}

TEST_F(PacedProgressTest, outside_a_run_nothing_is_held) {
    auto progress = paced(std::chrono::hours(1));
    step(progress, 1);
    step(progress, 2);
    EXPECT_TRUE(painting());
    EXPECT_EQ(shownPosition(), 2);
}

}  // namespace
