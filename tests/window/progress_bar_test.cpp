// The progress bar with VCL's Min, Max and Position.
#include "vcl/progress_bar.h"

#include <gtest/gtest.h>

namespace {

struct ProgressCase {
    int min;
    int max;
    int position;
    int shownPosition;
    // How full the bar looks, from 0 to 1.
    double filled;
};

const ProgressCase kCases[] = {
    {0, 100, 50, 50, 0.5},
    {1, 412, 412, 412, 1.0},
    {0, 100, 150, 100, 1.0},
    {10, 20, 5, 10, 0.0},
    // An empty folder: no room in the range, and no busy indicator either.
    {0, 0, 0, 0, 0.0},
    {1, 0, 1, 1, 0.0},
};

}  // namespace

TEST(ProgressBar, position_stays_in_range_and_an_empty_range_shows_an_empty_bar) {
    for (const ProgressCase& example : kCases) {
        SCOPED_TRACE(std::to_string(example.min) + ".." + std::to_string(example.max) + " at " +
                     std::to_string(example.position));
        vcl::ProgressBar bar;
        bar.setMin(example.min);
        bar.setMax(example.max);
        bar.setPosition(example.position);
        EXPECT_EQ(bar.min(), example.min);
        EXPECT_EQ(bar.max(), example.max);
        EXPECT_EQ(bar.position(), example.shownPosition);
        // Qt animates a bar whose range is 0 to 0 as "busy".
        ASSERT_LT(bar.minimum(), bar.maximum());
        const double filled =
            double(bar.value() - bar.minimum()) / double(bar.maximum() - bar.minimum());
        EXPECT_DOUBLE_EQ(filled, example.filled);
        EXPECT_FALSE(bar.isTextVisible());
    }
}
