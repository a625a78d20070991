#pragma once

struct SDL_Window;

namespace platform::sdl {

// Whether OpenGL for this window could only be drawn by the CPU, told without creating a GL context (loading the
// GL drivers and a software rasteriser costs a start about 170 ms and tens of megabytes): asked to by
// LIBGL_ALWAYS_SOFTWARE, or an X server that offers no direct rendering at all (no DRI3, DRI2 or NV-GLX, as
// Xvfb or a remote display). False when it cannot tell; the caller then asks a real context.
bool glSurelySoftware(SDL_Window* win);

} // namespace platform::sdl
