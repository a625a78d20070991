// Text laid out and drawn by the browser (canvas 2D), for the web build: the markup is read here and handed to the
// page as runs of one style each.
#include <cairo.h>
#include <pugixml.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/HtmlText.h"
#include "platform/text/TextLayout.h"
#include "platform/text/web/BrowserDrawing.h"
#include "platform/text/web/Utf8.h"

namespace platform::text {

namespace {

// The complete look of one run, `size` in pixels and `color` as text. runsOf fills it by position,
// so the order of the fields matters.
struct Style {
    std::string font;
    double size = 24;
    bool bold = false, italic = false, underline = false;
    std::string color;
};
struct Run {
    std::string text;
    Style style;
};

// A JSON string for the page, always valid UTF-8: a byte that starts no character stands as U+FFFD.
std::string quoted(const std::string& s) {
    std::string o = "\"";
    for (size_t at = 0; at < s.size();) {
        const auto c = static_cast<unsigned char>(s[at]);
        const size_t n = utf8CharAt(s, at);
        if (!n) {
            o += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        if (c == '"' || c == '\\') {
            o += '\\';
            o += static_cast<char>(c);
        } else if (c < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            o += b;
        } else {
            o.append(s, at, n);
        }
        at += n;
    }
    return o + "\"";
}

std::string number(double v) {
    // JSON has no NaN or infinity, so both go out as 0; 17 significant digits carry any double
    // across unchanged.
    if (!std::isfinite(v)) return "0";
    char b[32];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

std::string hexColor(uint32_t c) {
    char b[8];
    // The mask keeps the number to six digits, so with "#" and the terminator it fills the eight
    // bytes exactly: 0xFF8800 gives "#ff8800".
    std::snprintf(b, sizeof b, "#%06x", c & 0xFFFFFFu);
    return b;
}

// Markup sizes: 1024ths of a point (at 96 dots per inch) or a step larger or smaller.
double sizeOf(const char* v, double current) {
    if (!std::strcmp(v, "larger")) return current * 1.2;
    if (!std::strcmp(v, "smaller")) return current / 1.2;
    char* end = nullptr;
    const double n = std::strtod(v, &end);
    // Text that is no number, zero, negatives and NaN keep the size in force.
    if (end == v || !(n > 0)) return current;
    // Undoes the conversion in HtmlText.cpp: "15360" is 15 points, which is 20 pixels.
    return n / 1024.0 * 96.0 / 72.0;
}

// "#rgb", "#rrggbb" or a few colour names; anything else keeps the colour it had.
std::string colorOf(const char* v, const std::string& current) {
    const size_t n = std::strlen(v);
    // `n` counts the "#", hence 4 and 7; strspn has to reach the end, so one character that is no
    // hex digit rejects the value.
    if (v[0] == '#' && (n == 4 || n == 7) && std::strspn(v + 1, "0123456789abcdefABCDEF") == n - 1) return v;
    static const char* named[] = {"white", "black", "red", "green", "blue", "yellow"};
    for (const char* c : named)
        if (!std::strcmp(v, c)) return c;
    return current;
}

// Walks the tree depth first, so the runs come out in reading order. `style` is what the enclosing
// tags add up to.
void collectRuns(const pugi::xml_node& node, Style style, std::vector<Run>& out) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            out.push_back({c.value(), style});
            continue;
        }
        if (c.type() != pugi::node_element) continue;
        // Each element changes its own copy, so a style ends with its tag and the siblings after
        // it start again from the parent's. Steps multiply when nested: 24 inside two "big" tags
        // is 24 * 1.2 * 1.2 = 34.56. An unlisted tag changes nothing, but its children are still
        // visited.
        Style s = style;
        const std::string tag = c.name();
        if (tag == "b") s.bold = true;
        else if (tag == "i") s.italic = true;
        else if (tag == "u") s.underline = true;
        else if (tag == "big") s.size *= 1.2;
        else if (tag == "small") s.size /= 1.2;
        else if (tag == "span") {
            for (const auto& a : c.attributes()) {
                const std::string n = a.name();
                if (n == "foreground" || n == "color" || n == "fgcolor") s.color = colorOf(a.value(), s.color);
                else if (n == "size" || n == "font_size") s.size = sizeOf(a.value(), s.size);
                else if (n == "font_family" || n == "face" || n == "font") {
                    // "font" is a description ("Noto Sans Bold 12"); its family part is what the browser needs.
                    std::string f = a.value();
                    if (n == "font") {
                        // The size has to come off first, as " Bold" is looked for only at the
                        // very end: "Noto Sans Bold 12" becomes "Noto Sans Bold", then bold with
                        // the family "Noto Sans".
                        while (!f.empty() && (std::isdigit(static_cast<unsigned char>(f.back())) || f.back() == ' '))
                            f.pop_back();
                        if (f.size() > 5 && f.compare(f.size() - 5, 5, " Bold") == 0) {
                            s.bold = true;
                            f.erase(f.size() - 5);
                        }
                    }
                    if (!f.empty()) s.font = f;
                } else if (n == "weight" || n == "font_weight") {
                    const std::string w = a.value();
                    // atoi gives 0 for words, so a name not listed here, such as "normal", turns
                    // bold off, while "700" turns it on.
                    s.bold = w == "bold" || w == "heavy" || w == "ultrabold" || std::atoi(w.c_str()) >= 600;
                } else if (n == "style" || n == "font_style") {
                    s.italic = std::strcmp(a.value(), "normal") != 0;
                } else if (n == "underline") {
                    s.underline = std::strcmp(a.value(), "none") != 0;
                }
            }
        }
        collectRuns(c, s, out);
    }
}

// The runs of the markup; the markup shown as it stands when it does not parse.
std::vector<Run> runsOf(const LayoutSpec& spec) {
    // The field's own format is the starting style for all runs; sizes below one pixel are raised
    // to 1.
    Style base{spec.format.font, std::max(1.0, spec.format.size), spec.format.bold, false, false,
               hexColor(spec.format.color)};
    std::vector<Run> runs;
    pugi::xml_document doc;
    // The markup can be bare text or several tags side by side, while an XML document needs a
    // single root element. parse_ws_pcdata keeps text made only of white space; without it the
    // space in "<b>a</b> <i>b</i>" would vanish.
    const std::string wrapped = "<markup>" + spec.markup + "</markup>";
    if (doc.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default | pugi::parse_ws_pcdata)) {
        collectRuns(doc.child("markup"), base, runs);
    } else {
        runs.push_back({spec.markup, base});
    }
    return runs;
}

// Builds the JSON the page draws or measures from. `sx` and `sy` are device pixels per box unit;
// width, height and font sizes stay in box units. The field's own format goes along beside the
// runs, so it is there even when the text is empty.
std::string requestOf(const LayoutSpec& spec, double sx, double sy) {
    std::string j = "{\"runs\":[";
    bool first = true;
    for (const auto& r : runsOf(spec)) {
        // Skipped before the comma is written, so an empty run leaves no stray separator in the
        // array.
        if (r.text.empty()) continue;
        if (!first) j += ',';
        first = false;
        j += "{\"t\":" + quoted(r.text) + ",\"f\":" + quoted(r.style.font) +
             ",\"s\":" + number(r.style.size) + ",\"b\":" + (r.style.bold ? "true" : "false") +
             ",\"i\":" + (r.style.italic ? "true" : "false") + ",\"u\":" + (r.style.underline ? "true" : "false") +
             ",\"c\":" + quoted(r.style.color) + "}";
    }
    j += "],\"font\":" + quoted(spec.format.font) + ",\"size\":" + number(std::max(1.0, spec.format.size)) +
         ",\"bold\":" + (spec.format.bold ? "true" : "false") + ",\"color\":" + quoted(hexColor(spec.format.color)) +
         ",\"align\":" + quoted(spec.format.align) + ",\"width\":" + number(spec.width) +
         ",\"height\":" + number(spec.height) + ",\"multiline\":" + (spec.multiline ? "true" : "false") +
         ",\"rtl\":" + (spec.rightToLeft ? "true" : "false") + ",\"vcenter\":" + (spec.verticalCenter ? "true" : "false") +
         ",\"sx\":" + number(sx) + ",\"sy\":" + number(sy) + "}";
    return j;
}

} // namespace

// Draws nothing when the box is empty, the matrix has no extent, the bitmap would pass 16384
// pixels on a side or the page gives no answer; `cr` is then left as it was.
void render(cairo_t* cr, const LayoutSpec& spec) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Drawn at the device's pixels: the box at the matrix's scale, then painted into `cr` one to one.
    const double sx = std::hypot(m.xx, m.yx), sy = std::hypot(m.xy, m.yy);
    if (!(sx > 0) || !(sy > 0) || spec.width <= 0 || spec.height <= 0) return;
    // Rounded up so that a fractional last row or column still has a pixel: a 100.5 by 30 box at
    // scale 2 takes 201 by 60.
    const int w = static_cast<int>(std::ceil(spec.width * sx)), h = static_cast<int>(std::ceil(spec.height * sy));
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (askBrowser(BrowserDrawing::Text, requestOf(spec, sx, sy), pixels)) {
        cairo_save(cr);
        // Cancels the scale already in the matrix, so one bitmap pixel covers one device pixel
        // while rotation and translation still apply. It comes before the source is set, because
        // cairo ties a source to the matrix in force at that moment.
        cairo_scale(cr, 1 / sx, 1 / sy);
        cairo_set_source_surface(cr, pixels, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(pixels);
}

std::pair<double, double> measure(const LayoutSpec& spec) {
    BrowserRequest r;
    // Measured at scale 1, so the answer does not depend on any drawing context; without an answer
    // the size is 0 by 0.
    if (!askBrowser(BrowserDrawing::MeasureText, requestOf(spec, 1, 1), r)) return {0, 0};
    return {r.result[0], r.result[1]};
}

std::string escapeMarkup(const std::string& text) {
    // As Pango's own escaping does: the five XML specials as entities, control characters as character references.
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = p[i];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&#39;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Tab, line feed and carriage return are left out of these ranges and pass through as
            // they are.
            if ((c >= 0x1 && c <= 0x8) || c == 0xb || c == 0xc || (c >= 0xe && c <= 0x1f) || c == 0x7f) {
                char b[8];
                std::snprintf(b, sizeof b, "&#x%x;", c);
                out += b;
            } else if (c == 0xC2 && i + 1 < text.size() && ((p[i + 1] >= 0x80 && p[i + 1] <= 0x84) ||
                                                           (p[i + 1] >= 0x86 && p[i + 1] <= 0x9f))) {
                char b[8];
                // After the lead byte C2 the second byte equals the code point, so C2 9F is
                // written as "&#x9f;". U+0085 is excluded above and stays as its two bytes.
                std::snprintf(b, sizeof b, "&#x%x;", p[i + 1]);
                out += b;
                ++i;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// The converted markup is parsed here once as a check, so runsOf below gets real runs and not its
// fallback of the raw markup.
std::string markupForHtml(const std::string& html, std::string& plain) {
    bool ok = false;
    std::string markup = htmlToPangoMarkup(html, ok);
    pugi::xml_document doc;
    const std::string wrapped = "<markup>" + markup + "</markup>";
    if (ok && doc.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default | pugi::parse_ws_pcdata)) {
        plain.clear();
        // Joining the runs gives the text with its entities decoded: "a &amp; b" in the markup
        // reads "a & b" in `plain`.
        for (const auto& r : runsOf(LayoutSpec{markup}))
            plain += r.text;
        return markup;
    }
    // Not valid after conversion: show the text as it stands, never dropped, never interpreted further.
    plain = html;
    return escapeMarkup(html);
}

std::string truncateChars(const std::string& s, int n) {
    // Zero or a negative `n` means no limit, not an empty result.
    if (n <= 0) return s;
    size_t at = 0;
    int count = 0;
    while (at < s.size()) {
        const size_t len = utf8CharAt(s, at);
        // Byte cutting counts from the start of the string, not from here; substr stops at the end
        // when `n` is larger.
        if (!len) return s.substr(0, static_cast<size_t>(n)); // not UTF-8: cut by bytes
        // Tested before the next character is added, so the cut falls on a character boundary:
        // "héllo" with n = 2 keeps three bytes, "hé".
        if (count == n) return s.substr(0, at);
        at += len;
        ++count;
    }
    return s;
}

} // namespace platform::text
