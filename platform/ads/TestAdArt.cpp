/*
 * Paints the test ads as pictures with cairo: a banner, a full-screen interstitial and a dialog.
 * Each drawing function opens a canvas, paints from back to front with the small shape and text
 * helpers, and returns the canvas's picture. Sizes follow from the picture's width and height and
 * from dp, the number of pixels in one layout unit. The interstitial and the dialog also hand back
 * the rectangles of their controls, in the picture's own pixels, so that presses can be matched to
 * what was drawn.
 */
#include "platform/ads/TestAdArt.h"
#include "platform/raster/PictureSurfaces.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/text/TextLayout.h"

namespace platform::testads {

namespace {

// Splits a 0xRRGGBB value into cairo's 0 to 1 range: 0xFFD54A becomes 255, 213 and 74, each
// divided by 255. It only sets the source; the caller still has to fill, stroke or paint.
void rgb(cairo_t* cr, uint32_t c, double a = 1) {
    cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, so the corner arcs can't overlap. Passing half
    // the height therefore makes a pill.
    r = std::min({r, w / 2, h / 2});
    cairo_new_path(cr);
    // The arcs run clockwise from the top right corner, and cairo joins each to the end of the one
    // before with a straight line, which makes the sides.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Text in a box, centred both ways unless `align` says otherwise.
void text(cairo_t* cr, const std::string& s, double x, double y, double w, double h, double size, uint32_t color,
          bool bold, const std::string& align = "center") {
    text::LayoutSpec spec;
    // Escaped so that characters such as & and < in a title or label appear as text instead of
    // being read as markup.
    spec.markup = text::escapeMarkup(s);
    spec.format.font = "Noto Sans";
    spec.format.size = size;
    spec.format.color = color;
    spec.format.bold = bold;
    spec.format.align = align;
    spec.width = w;
    spec.height = h;
    spec.verticalCenter = true;
    // Confines the shift of origin to this text; without the restore, everything drawn later would
    // be displaced too.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    text::render(cr, spec);
    cairo_restore(cr);
}

// The yellow "Test Ad" tag the network puts on every test creative.
void testTag(cairo_t* cr, double x, double y, double h) {
    // drawBanner() repeats this 3.2 ratio to place what stands right of the tag, so the two must
    // change together.
    const double w = h * 3.2;
    roundedRect(cr, x, y, w, h, h * 0.25);
    rgb(cr, 0xFFD54A);
    cairo_fill(cr);
    text(cr, "Test Ad", x, y, w, h, h * 0.55, 0x3A2A00, true);
}

void star(cairo_t* cr, double cx, double cy, double r, uint32_t color) {
    cairo_new_path(cr);
    // Ten points, 36 degrees apart and starting at the top, alternate between the full radius and
    // 0.45 of it, giving five tips.
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, rr = (i % 2) ? r * 0.45 : r;
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    rgb(cr, color);
    cairo_fill(cr);
}

// Pairs a picture with a cairo context for the length of one drawing. The destructor ends the
// context, flushes cairo's pending drawing into the pixels and then marks the picture as changed.
// The drawing functions return a copy of the picture pointer, so this happens before their caller
// gets to use it.
struct Canvas {
    PicturePtr pic;
    cairo_t* cr;
    // The context is made from the picture, so pic has to stay declared before cr. Sizes below 1
    // are raised to 1.
    Canvas(int w, int h) : pic(Picture::create(std::max(1, w), std::max(1, h))), cr(cairo_create(PictureSurfaces::cairo(*pic))) {}
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_flush(PictureSurfaces::cairo(*pic));
        pic->changed();
    }
};

} // namespace

PicturePtr drawBanner(int width, int height, double dp, bool childDirected) {
    Canvas c(width, height);
    cairo_t* cr = c.cr;
    const double w = width, h = height;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0x2B / 255.0, 0xB6 / 255.0, 0xC9 / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0x7B / 255.0, 0x4D / 255.0, 0xD8 / 255.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // A thin edge so the view stands apart from the app beneath.
    rgb(cr, 0xFFFFFF, 0.55);
    // At least one pixel thick, so the edge doesn't fade away at a small dp.
    cairo_rectangle(cr, 0, h - std::max(1.0, dp), w, std::max(1.0, dp));
    cairo_fill(cr);

    const double pad = std::max(2.0, 6 * dp);
    // The dp limit stops the tag from growing with a tall banner: at height 100 and dp 2 it is
    // min(42, 36) = 36 high.
    const double tagH = std::min(h * 0.42, 18 * dp);
    testTag(cr, pad, (h - tagH) / 2, tagH);
    const double starR = h * 0.3;
    star(cr, pad + tagH * 3.2 + pad + starR, h / 2, starR, 0xFFF3A0);
    // Tag, star and text are separated by one pad each. At height 100 and dp 2 the pad is 12, the
    // tag 115.2 wide and the star 60, so the text begins at 12 + 115.2 + 12 + 60 + 12 = 211.2.
    const double left = pad + tagH * 3.2 + 2 * pad + 2 * starR;
    const double ctaW = std::min(w * 0.22, 90 * dp), ctaH = h * 0.56;
    // On a narrow banner the tag, star and button can use up the whole width; the floor keeps the
    // layout width positive.
    const double textW = std::max(1.0, w - left - ctaW - 2 * pad);
    text(cr, "Test banner", left, h * 0.08, textW, h * 0.5, h * 0.3, 0xFFFFFF, true, "left");
    text(cr, childDirected ? "child-directed request" : "ad request", left, h * 0.52, textW, h * 0.4, h * 0.2, 0xE8F4FF,
         false, "left");
    roundedRect(cr, w - pad - ctaW, (h - ctaH) / 2, ctaW, ctaH, ctaH / 2);
    rgb(cr, 0xFFFFFF);
    cairo_fill(cr);
    text(cr, "Open", w - pad - ctaW, (h - ctaH) / 2, ctaW, ctaH, ctaH * 0.45, 0x5B3CC4, true);
    return c.pic;
}

PicturePtr drawInterstitial(int width, int height, double dp, Rect& close) {
    Canvas c(width, height);
    cairo_t* cr = c.cr;
    const double w = width, h = height;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0x1D / 255.0, 0x2B / 255.0, 0x64 / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0x6A / 255.0, 0x2C / 255.0, 0x91 / 255.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);

    // Friendly confetti of stars and dots around the card, at fixed places so every showing looks the same.
    struct Bit {
        // Positions are fractions of the picture's width and height, while the radius is in dp.
        // The pieces therefore spread out with the screen but keep their size.
        double fx, fy, r;
        bool isStar;
    };
    static const Bit bits[] = {{0.12, 0.16, 16, true},  {0.52, 0.09, 9, false},  {0.86, 0.17, 12, false},
                               {0.30, 0.20, 7, false},  {0.70, 0.22, 20, true},  {0.08, 0.30, 10, false},
                               {0.93, 0.30, 14, true},  {0.10, 0.72, 22, true},  {0.90, 0.70, 10, false},
                               {0.25, 0.80, 8, false},  {0.55, 0.84, 26, true},  {0.80, 0.86, 16, true},
                               {0.15, 0.92, 12, false}, {0.42, 0.94, 9, false},  {0.88, 0.95, 8, false}};
    const uint32_t colors[] = {0xFFD54A, 0x7CF2C4, 0xFF8FB8, 0x8FD3FF, 0xFFFFFF};
    int n = 0;
    for (const Bit& b : bits) {
        // The colours repeat after five pieces, so reordering the table also recolours it.
        const uint32_t col = colors[n++ % 5];
        if (b.isStar) {
            star(cr, b.fx * w, b.fy * h, b.r * dp, col);
        } else {
            cairo_new_path(cr);
            cairo_arc(cr, b.fx * w, b.fy * h, b.r * dp, 0, 2 * M_PI);
            rgb(cr, col, 0.8);
            cairo_fill(cr);
        }
    }

    const double pad = 16 * dp;
    testTag(cr, pad, pad, 24 * dp);

    // The card in the middle.
    const double cw = w * 0.8, ch = std::min(h * 0.42, cw * 1.05), cx = (w - cw) / 2, cy = (h - ch) / 2;
    roundedRect(cr, cx, cy, cw, ch, 24 * dp);
    rgb(cr, 0xFFFFFF);
    cairo_fill(cr);
    // The star and the three texts are placed and sized by fractions of the card's height, so they
    // keep their arrangement when the card shrinks.
    star(cr, w / 2, cy + ch * 0.26, ch * 0.17, 0xFFC21A);
    text(cr, "Test interstitial", cx, cy + ch * 0.46, cw, ch * 0.16, ch * 0.085, 0x2A2250, true);
    text(cr, "A full-screen ad from the test network", cx + cw * 0.08, cy + ch * 0.62, cw * 0.84, ch * 0.14,
         ch * 0.045, 0x5A5478, false);
    text(cr, "Close it with the \u00D7 in the corner", cx + cw * 0.08, cy + ch * 0.78, cw * 0.84, ch * 0.12, ch * 0.04,
         0x7A7498, false);

    // The close control: a round button in the top right corner.
    const double d = 48 * dp;
    // Handed to the caller as the area of the button. With width 1080 and dp 2 the pad is 32 and
    // the side 96, so it starts at (952, 32). The drawn circle fills this square, whose corners
    // lie outside it.
    close = Rect{w - pad - d, pad, d, d};
    cairo_new_path(cr);
    cairo_arc(cr, close.x + d / 2, close.y + d / 2, d / 2, 0, 2 * M_PI);
    rgb(cr, 0x000000, 0.55);
    // Keeps the circle's path after filling, so the stroke below can outline the same shape.
    cairo_fill_preserve(cr);
    rgb(cr, 0xFFFFFF);
    cairo_set_line_width(cr, 2 * dp);
    cairo_stroke(cr);
    // Each arm of the cross reaches 22% of the button's size from the centre along both axes,
    // which leaves room inside the outline.
    const double k = d * 0.22;
    cairo_set_line_width(cr, 4 * dp);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    cairo_move_to(cr, close.x + d / 2 - k, close.y + d / 2 - k);
    cairo_line_to(cr, close.x + d / 2 + k, close.y + d / 2 + k);
    cairo_move_to(cr, close.x + d / 2 + k, close.y + d / 2 - k);
    cairo_line_to(cr, close.x + d / 2 - k, close.y + d / 2 + k);
    cairo_stroke(cr);
    return c.pic;
}

PicturePtr drawDialog(int width, int height, double dp, const std::string& title, const std::string& body,
                      const std::vector<std::string>& labels, std::vector<Rect>& buttons) {
    Canvas c(width, height);
    cairo_t* cr = c.cr;
    const double w = width, h = height;
    // Covers the whole picture in translucent black before the opaque card goes on top.
    rgb(cr, 0x000000, 0.55);
    cairo_paint(cr);

    const double cw = std::min(w * 0.86, 360 * dp), pad = 20 * dp;
    const double titleH = 32 * dp, bodyH = 96 * dp, buttonH = 44 * dp;
    // The fixed parts add up to 256 dp: 20 of padding, 24 for the tag, 32 title, 96 body, 44
    // buttons and 40 for the gap above the buttons and the margin below them.
    const double ch = pad + 24 * dp + titleH + bodyH + buttonH + 2 * pad;
    const double cx = (w - cw) / 2, cy = (h - ch) / 2;
    roundedRect(cr, cx, cy, cw, ch, 16 * dp);
    rgb(cr, 0xFFFFFF);
    cairo_fill(cr);
    testTag(cr, cx + pad, cy + pad, 20 * dp);
    text(cr, title, cx + pad, cy + pad + 24 * dp, cw - 2 * pad, titleH, 18 * dp, 0x1F1B3A, true, "left");
    text(cr, body, cx + pad, cy + pad + 24 * dp + titleH, cw - 2 * pad, bodyH, 13 * dp, 0x4A4660, false, "left");

    // Emptied first, so the result holds one rectangle per label, in label order, whatever the
    // caller passed in.
    buttons.clear();
    // Counting at least one avoids a division by zero when there are no labels; the loop then
    // draws no button.
    const double n = std::max<size_t>(1, labels.size());
    // The buttons share the card's inner width equally. On a 360 dp card, two labels give (360 -
    // 40 - 10) / 2 = 155 dp each.
    const double gap = 10 * dp, bw = (cw - 2 * pad - (n - 1) * gap) / n, by = cy + ch - pad - buttonH;
    for (size_t i = 0; i < labels.size(); ++i) {
        const Rect r{cx + pad + i * (bw + gap), by, bw, buttonH};
        buttons.push_back(r);
        // The first label gets the strong colours, so the order of the labels decides which choice
        // stands out.
        const bool primary = i == 0;
        roundedRect(cr, r.x, r.y, r.width, r.height, buttonH / 2);
        rgb(cr, primary ? 0x5B3CC4 : 0xECE8F8);
        cairo_fill(cr);
        text(cr, labels[i], r.x, r.y, r.width, r.height, 14 * dp, primary ? 0xFFFFFF : 0x3A2F7A, true);
    }
    return c.pic;
}

} // namespace platform::testads
