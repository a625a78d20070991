#pragma once

namespace platform::sdl {

// The scale the stage is drawn at in a window whose stage box is `fitted` of the device screen's pixels: a window
// smaller than the screen draws at its own pixel size, but one only a little smaller draws at the device's size
// and has the frame scaled when shown. So near 1 the scaled copies of every picture (as large as the originals
// there) would cost more memory than the few pixels fewer save in drawing.
double chosenFrameScale(double fitted);

// From this scale up the device's size is drawn (measured with bench/desktop_cpu.sh and bench/memory_peaks.sh).
inline constexpr double kDeviceFrameFrom = 0.9;

} // namespace platform::sdl
