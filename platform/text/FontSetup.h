#pragma once
#include <string>
#include <vector>

typedef struct _PangoFontMap PangoFontMap;

namespace platform::text {

// A font map that sees only the fonts of the application directory's fonts/ folder (created once).
PangoFontMap* appFontMap();
// Whether `family` alone (no fallback) draws every character of `text`.
bool canDraw(const std::string& family, const std::string& text);
std::vector<std::string> embeddedFontFamilies();

} // namespace platform::text
