#include "platform/sdl/FrameScaleChoice.h"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

TEST(FrameScaleChoice, WindowsSmallerThanTheDeviceDrawAtTheirSizeAndLargerOnesAtTheDevices) {
    struct Case {
        double fitted, chosen;
    } cases[] = {
        {0.3125, 0.3125},      // a small window
        {0.5175, 0.5175},      // a 1920x1080 desktop's window (559x994 of 1080x1920)
        {0.958, 0.958},        // the 1200x2000 test desktop's (1035x1840)
        {0.999, 0.999},
        {1, 1},
        {1.5, 1},              // larger windows scale the device's frame up
        {0, 1},                // no window size known yet
        {-1, 1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(chosenFrameScale(c.fitted), c.chosen) << c.fitted;
}

} // namespace
} // namespace platform::sdl
