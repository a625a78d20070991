#include "platform/display/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Stage.h"
#include "platform/raster/Glow.h"
#include "platform/raster/PictureSurfaces.h"

namespace platform {

void RenderContext::compositeAt(const Picture& src, int x, int y, double alpha) {
    if (alpha <= 0) return;
    const int sx0 = std::max(clipX0 - x, 0), sy0 = std::max(clipY0 - y, 0);
    const int sx1 = std::min(src.width(), clipX1 - x), sy1 = std::min(src.height(), clipY1 - y);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    // Cairo's pending drawing reaches the pixels once, before the first of a run of composites.
    if (!pixmanWrote) {
        cairo_surface_flush(PictureSurfaces::cairo(*target));
        pixmanWrote = true;
    }
    pixman_image_t* mask = nullptr;
    if (alpha < 1) {
        pixman_color_t c{0, 0, 0, static_cast<uint16_t>(std::lround(alpha * 0xffff))};
        mask = pixman_image_create_solid_fill(&c);
    }
    pixman_image_composite32(PIXMAN_OP_OVER, PictureSurfaces::pixman(src), mask, PictureSurfaces::pixman(*target), sx0, sy0, 0, 0, x + sx0,
                             y + sy0, sx1 - sx0, sy1 - sy0);
    if (mask) pixman_image_unref(mask);
}

void RenderContext::beginCairo() {
    if (pixmanWrote) {
        cairo_surface_mark_dirty(PictureSurfaces::cairo(*target));
        pixmanWrote = false;
    }
}

void RenderContext::finish() { beginCairo(); }

void RenderContext::paintThrough(const Picture& src, const Matrix& m, double alpha, bool smooth) {
    if (alpha <= 0) return;
    beginCairo();
    cairo_save(cr);
    cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_set_matrix(cr, &cm);
    cairo_set_source_surface(cr, PictureSurfaces::cairo(src), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smooth && smoothingAllowed ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, src.width(), src.height());
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

namespace {

void drawWithFilters(RenderContext& ctx, DisplayObject& child, const Matrix& m, double alpha) {
    // Draw the object alone into a picture at whole pixels, apply the filters, composite the result.
    const Rect b = child.localBounds();
    if (b.empty()) return;
    const Rect area = transformedBounds(b, m);
    const double l = area.x, t = area.y, r = area.right(), btm = area.bottom();
    const int x0 = static_cast<int>(std::floor(l)), y0 = static_cast<int>(std::floor(t));
    const int w = static_cast<int>(std::ceil(r)) - x0, h = static_cast<int>(std::ceil(btm)) - y0;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;
    Picture layer(w, h);
    Renderer::drawInto(layer, child, Matrix::translation(-x0, -y0) * m,
                       ctx.smoothingAllowed, ctx.antialias);
    std::shared_ptr<Picture> result;
    int ox = 0, oy = 0;
    for (const auto& f : child.filters()) {
        int fx = 0, fy = 0;
        result = applyGlow(result ? *result : layer, f, fx, fy);
        ox += fx;
        oy += fy;
    }
    ctx.compositeAt(result ? *result : layer, x0 + ox, y0 + oy, alpha);
}

} // namespace

void Renderer::drawChildrenOf(RenderContext& ctx, DisplayObject& obj, const Matrix& m, double alpha) {
    auto* c = dynamic_cast<Container*>(&obj);
    if (!c) return;
    for (const auto& child : c->children()) {
        if (!child->visible() || child->alpha() <= 0) {
            child->clearRenderDirty();
            continue;
        }
        const Matrix cm = m * child->localMatrix();
        const double a = alpha * child->alpha();
        if (!child->filters().empty()) {
            drawWithFilters(ctx, *child, cm, a);
        } else {
            child->draw(ctx, cm, a);
        }
        child->clearRenderDirty();
    }
}

bool Renderer::renderStage(Stage& stage, std::shared_ptr<Picture>& frame, bool force) {
    if (!force && !stage.renderDirty() && frame) return false;
    if (!frame || frame->width() != stage.stageWidth() || frame->height() != stage.stageHeight()) {
        frame = std::make_shared<Picture>(stage.stageWidth(), stage.stageHeight());
    }
    frame->fill(0xFF000000 | stage.color());
    RenderContext ctx;
    ctx.target = frame.get();
    ctx.cr = cairo_create(PictureSurfaces::cairo(*frame));
    ctx.clipX1 = frame->width();
    ctx.clipY1 = frame->height();
    drawChildrenOf(ctx, stage, Matrix{}, 1.0);
    ctx.finish();
    cairo_destroy(ctx.cr);
    frame->changed();
    stage.clearRenderDirty();
    ++rendered_;
    return true;
}

void Renderer::drawInto(Picture& target, DisplayObject& obj, const Matrix& m, bool smoothing, bool antialias) {
    RenderContext ctx;
    ctx.target = &target;
    ctx.cr = cairo_create(PictureSurfaces::cairo(target));
    ctx.smoothingAllowed = smoothing;
    ctx.antialias = antialias;
    ctx.clipX1 = target.width();
    ctx.clipY1 = target.height();
    if (obj.visible()) obj.draw(ctx, m, 1.0);
    ctx.finish();
    cairo_destroy(ctx.cr);
    target.changed();
}

} // namespace platform
