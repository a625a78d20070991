/*
 * Keeps positive fits below 0.9, such as 0.5175; returns 1 otherwise.
 */
#include "platform/sdl/FrameScaleChoice.h"

namespace platform::sdl {

double chosenFrameScale(double fitted) { return fitted > 0 && fitted < kDeviceFrameFrom ? fitted : 1.0; }

} // namespace platform::sdl
