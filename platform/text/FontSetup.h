#pragma once
#include <filesystem>
#include <string>
#include <vector>

typedef struct _PangoFontMap PangoFontMap;

namespace platform::text {

// The installed runtime's <appdir>/fonts; empty while no runtime is installed. Defined by the runtime's assembly
// (Runtime.cpp).
std::filesystem::path appFontFolder();
// A font map that sees only the fonts of the application directory's fonts/ folder, never the machine's, so that
// no system font fills a gap. Created once, on first use; the runtime must be installed by then.
PangoFontMap* appFontMap();
// Whether the embedded font `family` alone (no fallback to other fonts) draws every character of `text`.
// False for a family that is not embedded.
bool canDraw(const std::string& family, const std::string& text);
// The family names of the embedded fonts, sorted, each once.
std::vector<std::string> embeddedFontFamilies();

} // namespace platform::text
