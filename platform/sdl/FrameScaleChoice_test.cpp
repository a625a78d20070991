#include "platform/sdl/FrameScaleChoice.h"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

TEST(FrameScaleChoice, SmallWindowsDrawAtTheirSizeAndNearlyFullOnesAtTheDevices) {
    struct Case {
        double fitted, chosen;
    } cases[] = {
        {0.3125, 0.3125},      // a 1920x1080 desktop's window (559x994 of 1080x1920) and smaller
        {0.5175, 0.5175},
        {kDeviceFrameFrom - 1e-3, kDeviceFrameFrom - 1e-3},
        {kDeviceFrameFrom, 1},  // from the threshold on: the device's size
        {0.958, 1},            // the 1200x2000 test desktop
        {1, 1},
        {1.5, 1},              // larger windows scale the device's frame up, as before
        {0, 1},                // no window size known yet
        {-1, 1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(chosenFrameScale(c.fitted), c.chosen) << c.fitted;
}

} // namespace
} // namespace platform::sdl
