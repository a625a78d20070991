#pragma once

namespace platform::sdl {

// The scale the stage is drawn at in a window whose stage box is `fitted` of the device screen's pixels: a window
// smaller than the screen, however little, draws at its own pixel size, so that its frame is shown 1:1 and never
// scaled; a larger one draws at the device's size, which is scaled up when shown. A window at 0.96 of the screen
// (a 1200x2000 desktop's) drawn at its own size took 4 % of a core while the glow animated after a zigzag, drawn at
// the device's size and scaled 6-7 % (bench/desktop_cpu.sh, two cores); the pictures' copies at that scale add
// about 17 MB to the window's peak (bench/memory_peaks.sh).
double chosenFrameScale(double fitted);

} // namespace platform::sdl
