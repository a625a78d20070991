#pragma once
#include <string>
#include <utility>

#include "platform/text/TextFormat.h"

typedef struct _cairo cairo_t;

namespace platform::text {

// What a text field hands to Pango.
struct LayoutSpec {
    std::string markup; // valid Pango markup
    TextFormat format;
    double width = 0, height = 0;
    bool multiline = true, rightToLeft = false, verticalCenter = false, embedFonts = true;
};

// Draws the text into `cr` in box coordinates (0,0)-(width,height).
void render(cairo_t* cr, const LayoutSpec& spec);
// Width and height of the laid-out text.
std::pair<double, double> measure(const LayoutSpec& spec);

// Text shown literally, as markup.
std::string escapeMarkup(const std::string& text);
// Markup for HTML text: the safe subset converted; when the result does not parse, the plain text escaped.
// `plain` receives the text without tags.
std::string markupForHtml(const std::string& html, std::string& plain);
// The first n characters (UTF-8 aware).
std::string truncateChars(const std::string& s, int n);

} // namespace platform::text
