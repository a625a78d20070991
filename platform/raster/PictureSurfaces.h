#pragma once
// The graphics libraries' views of a picture's pixels. Only the runtime's drawing code includes this; product code
// sees a Picture and nothing of cairo or pixman.
#include <cairo.h>
#include <pixman.h>

#include "platform/raster/Picture.h"

namespace platform {

struct PictureSurfaces {
    // The cairo surface over the picture's pixels, for drawing into it or painting from it.
    static cairo_surface_t* cairo(const Picture& p) { return p.surface_; }
    // The pixels as a pixman image (created once, shares the storage): compositing needs no set-up per draw.
    static pixman_image_t* pixman(const Picture& p);
};

} // namespace platform
