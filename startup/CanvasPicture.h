#pragma once
#include <memory>

namespace platform {
class Picture;
class Stage;
} // namespace platform

// The canvas as the child sees it: the draw area with its background, coloring layers, page outline and brush
// elements, drawn exactly as on screen but without the menu or anything that lies over it (forms, banner).
// Absent until the screen is built and shown.
std::shared_ptr<platform::Picture> CanvasPicture(platform::Stage& stage);
