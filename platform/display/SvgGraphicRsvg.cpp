#include "platform/display/SvgGraphic.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/raster/PictureSurfaces.h"

namespace platform {

// librsvg's XML parser (libxml2) sets itself up on first use, which must not happen on several threads at once nor
// under a lock of ours (its set-up lock would then nest in it). Graphics are loaded before anything draws them, so a
// first tiny document, read while the first graphic loads, does it on the loading thread.
void SvgGraphic::startRenderer() {
    static std::once_flag once;
    std::call_once(once, [] {
        static const char tiny[] = "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>";
        GError* err = nullptr;
        RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(tiny), sizeof tiny - 1, &err);
        if (err) g_error_free(err);
        if (h) g_object_unref(h);
    });
}

void SvgGraphic::measureParts(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        Part p;
        p.id = id;
        RsvgHandle* h = handleFor(id, true);
        // librsvg measures a part with effects by drawing them at the viewport's size; a graphic with a focused
        // form is measured at a power-of-two fraction of it, which scales every coordinate exactly. Whether the
        // answer comes in the document's units or the viewport's shows from a second measure at half that size.
        double k = 1;
        while (focusable_ && std::max(width_, height_) * k > 256) k /= 2;
        const std::string sel = "#" + id;
        auto inkAt = [&](double scale, RsvgRectangle& ink) {
            RsvgRectangle viewport{0, 0, width_ * scale, height_ * scale}, logical{};
            return h && rsvg_handle_get_geometry_for_layer(h, sel.c_str(), &viewport, &ink, &logical, nullptr);
        };
        RsvgRectangle ink{}, half{};
        if (inkAt(k, ink)) {
            const double unit = k < 1 && inkAt(k / 2, half) && half.width != ink.width ? 1 / k : 1;
            const Rect inkBox{ink.x * unit, ink.y * unit, ink.width * unit, ink.height * unit};
            // The extent of what the part actually draws, within librsvg's ink rectangle (which always holds the
            // ink but for a stroke-only path also reaches back to the origin).
            p.box = measuredInk(inkBox, [&](cairo_t* cr, const Rect& region, int w, int hgt, double s) {
                const double own = w / region.width; // the scratch surface's pixels per unit of the graphic
                RsvgHandle* focused = focusPays(width_ * own * height_ * own, static_cast<double>(w) * hgt)
                                          ? focusedOn(region, w, hgt, true)
                                          : nullptr;
                RsvgRectangle viewport{0, 0, width_, height_};
                if (focused) {
                    viewport = RsvgRectangle{0, 0, static_cast<double>(w), static_cast<double>(hgt)};
                } else {
                    cairo_translate(cr, 1, 1);
                    cairo_scale(cr, s, s);
                    cairo_translate(cr, -inkBox.x, -inkBox.y);
                }
                GError* err = nullptr;
                rsvg_handle_render_layer(focused ? focused : h, cr, sel.c_str(), &viewport, &err);
                if (err) g_error_free(err);
                if (focused) g_object_unref(focused);
            });
        }
        parts_.push_back(p);
    }
}

SvgGraphic::~SvgGraphic() {
    for (auto& [k, h] : handles_)
        if (h) g_object_unref(h);
}

RsvgHandle* SvgGraphic::handleFor(const std::string& id, bool antialias) const {
    const std::string key = std::string(id.empty() ? "base" : "parts") + (antialias ? "+aa" : "-aa");
    auto it = handles_.find(key);
    if (it != handles_.end()) return it->second;
    std::string xml = id.empty() ? (!antialias && !crispBaseXml_.empty() ? crispBaseXml_ : baseXml_) : partsXml_;
    // Crisp edges: librsvg then draws shapes without anti-aliasing.
    if (!antialias) xml = withCrispEdges(xml);
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(xml.data()), xml.size(), &err);
    if (err) {
        g_error_free(err);
        h = nullptr;
    }
    handles_[key] = h;
    return h;
}

void SvgGraphic::render(cairo_t* cr, const std::string& id, bool antialias) const {
    std::lock_guard guard(drawLock_);
    renderLocked(cr, id, antialias);
}

void SvgGraphic::renderLocked(cairo_t* cr, const std::string& id, bool antialias) const {
    RsvgHandle* h = handleFor(id, antialias);
    if (!h) return;
    RsvgRectangle viewport{0, 0, width_, height_};
    GError* err = nullptr;
    if (id.empty()) {
        rsvg_handle_render_document(h, cr, &viewport, &err);
    } else {
        const std::string sel = "#" + id;
        rsvg_handle_render_layer(h, cr, sel.c_str(), &viewport, &err);
    }
    if (err) g_error_free(err);
}

RsvgHandle* SvgGraphic::focusedOn(const Rect& region, int width, int height, bool antialias) const {
    if (!focusable_) return nullptr;
    const std::string xml = framedXml(partsXml_, region, width, height, antialias);
    if (xml.empty()) return nullptr;
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(xml.data()), xml.size(), &err);
    if (err) {
        g_error_free(err);
        return nullptr;
    }
    return h;
}

SvgGraphic::Drawn SvgGraphic::draw(const std::string& id, double sx, double sy, bool antialias) const {
    const Frame f = frameFor(id, sx, sy);
    const double x0 = f.x0, y0 = f.y0;
    auto pic = std::make_shared<Picture>(f.width, f.height);
    cairo_t* cr = cairo_create(PictureSurfaces::cairo(*pic));
    if (!id.empty() && focusPays(width_ * sx * height_ * sy, static_cast<double>(pic->width()) * pic->height())) {
        // Drawn from a document whose viewport is the picture: librsvg's scratch surfaces for the part's effects
        // are then the picture's size, not the whole graphic's at this scale. The document is this thread's own,
        // so it draws without the graphic's lock.
        const Rect region{x0 / sx, y0 / sy, pic->width() / sx, pic->height() / sy};
        if (RsvgHandle* focused = focusedOn(region, pic->width(), pic->height(), antialias)) {
            RsvgRectangle viewport{0, 0, static_cast<double>(pic->width()), static_cast<double>(pic->height())};
            const std::string sel = "#" + id;
            GError* err = nullptr;
            rsvg_handle_render_layer(focused, cr, sel.c_str(), &viewport, &err);
            if (err) g_error_free(err);
            g_object_unref(focused);
        }
    } else {
        cairo_translate(cr, -x0, -y0);
        cairo_scale(cr, sx, sy);
        std::lock_guard guard(drawLock_);
        renderLocked(cr, id, antialias);
    }
    cairo_destroy(cr);
    pic->changed();
    made_.fetch_add(1);
    return trimmed({std::move(pic), x0, y0});
}

} // namespace platform
