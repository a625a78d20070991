#pragma once
#include <memory>

#include "platform/display/DisplayObject.h"

namespace platform {
class Picture;
class Stage;
} // namespace platform

// Where the canvas lies on the stage, in whole pixels: the draw area of the layout, within the stage.
platform::Rect CanvasArea(const platform::Stage& stage);

// The canvas as the child sees it: the draw area with its background, coloring layers, page outline and brush
// elements, drawn exactly as on screen but without the menu or anything that lies over it (forms, banner).
// Absent until the screen is built and shown.
std::shared_ptr<platform::Picture> CanvasPicture(platform::Stage& stage);
