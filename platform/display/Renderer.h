#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/raster/Picture.h"

namespace platform {

class Stage;

// State of one drawing pass into a picture.
struct RenderContext {
    Picture* target = nullptr;
    cairo_t* cr = nullptr;
    bool smoothingAllowed = true;
    bool antialias = true; // vector art and text
    // Clip of the pass in target pixels (for composited bitmaps).
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    // Composites a premultiplied picture at a whole-pixel position, OVER, with pixman.
    void compositeAt(const Picture& src, int x, int y, double alpha);
    // Call before drawing into the target with cairo (after pixman wrote to it, cairo must know).
    void beginCairo();
    // Ends the pass: the target's pixels are all written.
    void finish();
    bool pixmanWrote = false;
    // Paints a picture through a matrix with cairo.
    void paintThrough(const Picture& src, const Matrix& m, double alpha, bool smooth);
};

// One renderer for the stage and for drawing a display object into a picture.
class Renderer {
public:
    // Draws the stage into `frame` (resized to the stage when needed) if anything changed; returns whether it drew.
    bool renderStage(Stage& stage, std::shared_ptr<Picture>& frame, bool force = false);
    uint64_t framesRendered() const { return rendered_; }

    // Draws `obj` (ignoring its own position, as a Flash-style runtime does) into `target` through `m`, with or
    // without smoothing; `antialias` false draws vector art without anti-aliasing.
    static void drawInto(Picture& target, DisplayObject& obj, const Matrix& m, bool smoothing, bool antialias);
    static void drawChildrenOf(RenderContext& ctx, DisplayObject& obj, const Matrix& m, double alpha);

private:
    uint64_t rendered_ = 0;
};

} // namespace platform
