#pragma once

namespace platform::sdl {

// The scale the stage is drawn at in a window whose stage box is `fitted` of the device screen's pixels: a window
// smaller than the screen draws at its own pixel size, but one only a little smaller draws at the device's size
// and has the frame scaled when shown. So near 1 the scaled copies of every picture (as large as the originals
// there) would cost more memory than the few pixels fewer save in drawing.
double chosenFrameScale(double fitted);

// From this scale up the device's size is drawn (measured with bench/desktop_cpu.sh and bench/memory_peaks.sh).
// Drawn at its own size, a 1200x2000 desktop's window (0.96) animated for half the CPU (3 % of a core against 6, two
// cores) but showed its first frame 30-40 ms later, its splash drawn ahead at the device's size only, and its usable
// main screen 140 ms later (bench/desktop_start.sh).
inline constexpr double kDeviceFrameFrom = 0.9;

} // namespace platform::sdl
