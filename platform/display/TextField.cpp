/*
 * Lays out text in a fixed box and keeps the rendered pixels, so drawing again at the same scale
 * only composites a picture. The setters defined here end in changedLayout(), which marks that
 * picture stale, and the next draw() rebuilds it. Measuring and drawing both go through specOf(),
 * so they work from the same markup, format and box.
 */
#include "platform/display/TextField.h"

#include <cairo.h>

#include <cmath>

#include "platform/display/Recorder.h"
#include "platform/raster/PictureSurfaces.h"
#include "platform/text/TextLayout.h"

namespace platform {

TextField::TextField() { setMouseEnabled(true); }

void TextField::changedLayout() {
    cacheValid_ = false;
    invalidate();
}

void TextField::setText(const std::string& t) {
    std::string v = t;
    if (maxChars_ > 0) v = text::truncateChars(v, maxChars_);
    text_ = v;
    html_ = text::escapeMarkup(v);
    isHtml_ = false;
    changedLayout();
}

void TextField::setHtmlText(const std::string& h) {
    html_ = h;
    markup_ = text::markupForHtml(h, text_);
    isHtml_ = true;
    changedLayout();
}

void TextField::setDefaultTextFormat(const TextFormat& f) {
    format_ = f;
    changedLayout();
}
void TextField::setBoxSize(double w, double h) {
    // A side is at least 1 unit. NaN also gives 1, because std::max keeps its first argument when
    // the comparison fails.
    boxW_ = std::max(1.0, w);
    boxH_ = std::max(1.0, h);
    changedLayout();
}
void TextField::setMultiline(bool m) {
    multiline_ = m;
    changedLayout();
}
void TextField::setRightToLeft(bool r) {
    rtl_ = r;
    changedLayout();
}
void TextField::setVerticalCenter(bool v) {
    vcenter_ = v;
    changedLayout();
}
void TextField::setEmbedFonts(bool e) {
    embed_ = e;
    changedLayout();
}

namespace {
text::LayoutSpec specOf(const TextField& tf, const std::string& markup) {
    text::LayoutSpec s;
    s.markup = markup;
    s.format = tf.defaultTextFormat();
    s.width = tf.boxWidth();
    s.height = tf.boxHeight();
    s.multiline = tf.multiline();
    s.rightToLeft = tf.rightToLeft();
    s.verticalCenter = tf.verticalCenter();
    s.embedFonts = tf.embedFonts();
    return s;
}
} // namespace

double TextField::textWidth() const {
    return text::measure(specOf(*this, isHtml_ ? markup_ : text::escapeMarkup(text_))).first;
}
double TextField::textHeight() const {
    return text::measure(specOf(*this, isHtml_ ? markup_ : text::escapeMarkup(text_))).second;
}

void TextField::draw(Recorder& rec, const Matrix& m, double alpha) {
    const double sx = m.a, sy = m.d;
    // The picture is placed by translation alone, so a rotated, skewed, mirrored or zero scale
    // draws nothing.
    if (m.b != 0 || m.c != 0 || sx <= 0 || sy <= 0) return;
    // The pixels fit one pair of scales; moving the field or changing its alpha reuses them.
    if (!cacheValid_ || std::abs(cacheSx_ - sx) > 1e-6 || std::abs(cacheSy_ - sy) > 1e-6) {
        // Rounded up so that a partly covered edge pixel is kept: a 100 x 30 box at scale 1.25
        // gives 125 x 38.
        const int w = static_cast<int>(std::ceil(boxW_ * sx)), h = static_cast<int>(std::ceil(boxH_ * sy));
        // A new Picture replaces the old one, so whoever still holds the old pointer keeps its
        // pixels unchanged.
        cache_ = std::make_shared<Picture>(std::max(1, w), std::max(1, h));
        cairo_t* cr = cairo_create(PictureSurfaces::cairo(*cache_));
        cairo_scale(cr, sx, sy);
        text::render(cr, specOf(*this, isHtml_ ? markup_ : text::escapeMarkup(text_)));
        cairo_destroy(cr);
        cache_->changed();
        cacheSx_ = sx;
        cacheSy_ = sy;
        cacheValid_ = true;
    }
    rec.compositeHeld(cache_, static_cast<int>(std::lround(m.tx)), static_cast<int>(std::lround(m.ty)), alpha);
}

} // namespace platform
