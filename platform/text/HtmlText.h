#pragma once
#include <string>

namespace platform::text {

// Converts the safe HTML subset (b, i, u, br, p, font color/size) to Pango markup; everything else is escaped.
// `ok` is false when the input could not be converted.
std::string htmlToPangoMarkup(const std::string& html, bool& ok);

} // namespace platform::text
