/*
 * Turns a LayoutSpec into a laid-out Pango text, then either draws it with cairo or reports its
 * size, and prepares the markup such a spec carries. render and measure go through the same two
 * helpers, contextFor and makeLayout, so a measured size rests on the same font, width and options
 * as the drawing. The markup has to be made first, by markupForHtml or escapeMarkup, because
 * makeLayout hands it to Pango unchecked.
 */
#include "platform/text/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/text/FontSetup.h"
#include "platform/text/HtmlText.h"

namespace platform::text {

namespace {

PangoLayout* makeLayout(PangoContext* pc, const LayoutSpec& spec) {
    if (spec.rightToLeft) pango_context_set_base_dir(pc, PANGO_DIRECTION_RTL);
    PangoLayout* layout = pango_layout_new(pc);
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, spec.format.font.c_str());
    // An absolute size is in pixels times PANGO_SCALE, whatever the screen's dpi; a size below 1,
    // zero included, is raised to 1 pixel.
    pango_font_description_set_absolute_size(fd, std::max(1.0, spec.format.size) * PANGO_SCALE);
    if (spec.format.bold) pango_font_description_set_weight(fd, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    pango_layout_set_width(layout, static_cast<int>(spec.width * PANGO_SCALE));
    if (spec.multiline) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    else pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    PangoAlignment al = PANGO_ALIGN_LEFT;
    if (spec.format.align == "center") al = PANGO_ALIGN_CENTER;
    else if (spec.format.align == "right") al = PANGO_ALIGN_RIGHT;
    pango_layout_set_alignment(layout, al);
    // With auto-direction on, Pango takes each paragraph's direction from its own text; off, the
    // base direction set above holds even for a paragraph of Latin text.
    pango_layout_set_auto_dir(layout, !spec.rightToLeft);
    pango_layout_set_markup(layout, spec.markup.c_str(), -1);
    return layout;
}

// The caller owns the returned context and must unref it. measure passes no cairo_t, so its
// context is not fitted to a surface's transformation.
PangoContext* contextFor(cairo_t* cr, const LayoutSpec& spec) {
    PangoFontMap* fm = spec.embedFonts ? appFontMap() : pango_cairo_font_map_get_default();
    PangoContext* pc = pango_font_map_create_context(fm);
    if (cr) pango_cairo_update_context(cr, pc);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_SLIGHT);
    pango_cairo_context_set_font_options(pc, fo);
    cairo_font_options_destroy(fo);
    return pc;
}

} // namespace

void render(cairo_t* cr, const LayoutSpec& spec) {
    PangoContext* pc = contextFor(cr, spec);
    PangoLayout* layout = makeLayout(pc, spec);
    int lw = 0, lh = 0;
    pango_layout_get_pixel_size(layout, &lw, &lh);
    double y = 0;
    // A box 100 high with text 30 high starts at 35; text taller than the box gives a negative y
    // and spills equally above and below.
    if (spec.verticalCenter) y = (spec.height - lh) / 2.0;
    const uint32_t c = spec.format.color;
    cairo_save(cr);
    cairo_set_source_rgb(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
    cairo_move_to(cr, 0, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    g_object_unref(pc);
}

std::pair<double, double> measure(const LayoutSpec& spec) {
    PangoContext* pc = contextFor(nullptr, spec);
    PangoLayout* layout = makeLayout(pc, spec);
    PangoRectangle ink{}, logical{};
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    g_object_unref(layout);
    g_object_unref(pc);
    return {double(logical.width), double(logical.height)};
}

std::string escapeMarkup(const std::string& text) {
    gchar* e = g_markup_escape_text(text.c_str(), -1);
    std::string out = e;
    g_free(e);
    return out;
}

std::string markupForHtml(const std::string& html, std::string& plain) {
    bool ok = false;
    std::string markup = htmlToPangoMarkup(html, ok);
    char* text = nullptr;
    if (ok && pango_parse_markup(markup.c_str(), -1, 0, nullptr, &text, nullptr, nullptr)) {
        plain = text ? text : "";
        g_free(text);
        return markup;
    }
    // Not valid after conversion: show the text as it stands, never dropped, never interpreted further.
    plain = html;
    return escapeMarkup(html);
}

std::string truncateChars(const std::string& s, int n) {
    if (n <= 0) return s;
    const char* p = s.c_str();
    // The UTF-8 functions below need valid input, so broken text is cut by bytes instead. For
    // valid text, "héllo" with n = 2 gives "hé", which is three bytes.
    if (!g_utf8_validate(p, -1, nullptr)) return s.substr(0, static_cast<size_t>(n));
    if (g_utf8_strlen(p, -1) <= n) return s;
    const char* end = g_utf8_offset_to_pointer(p, n);
    return std::string(p, end);
}

} // namespace platform::text
