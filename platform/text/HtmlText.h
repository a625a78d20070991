#pragma once
#include <string>

namespace platform::text {

// Converts the safe HTML subset of text fields (b, i, u, br, p, font color and size) to Pango markup. Every other
// tag is left out with its text kept, and all text is escaped, so nothing of the input is interpreted beyond the
// subset. `ok` is false when the input could not be converted; callers then show the plain text. The result is
// meant to be checked with pango_parse_markup before use.
std::string htmlToPangoMarkup(const std::string& html, bool& ok);

} // namespace platform::text
