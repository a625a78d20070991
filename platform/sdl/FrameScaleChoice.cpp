#include "platform/sdl/FrameScaleChoice.h"

namespace platform::sdl {

double chosenFrameScale(double fitted) { return fitted > 0 && fitted < 1 ? fitted : 1.0; }

} // namespace platform::sdl
