// The embedded fonts in the web build: the page registers every file of <appdir>/fonts as a FontFace before the
// app starts (browser_drawing.js), and answers which families it holds and what each covers (the font's own
// character map, as the native coverage test asks of fontconfig).
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/FontSetup.h"
#include "platform/text/web/Utf8.h"

extern "C" {
char* glimmer_browser_font_families();
int glimmer_browser_font_covers(const char* family, const char* text);
}

namespace platform::text {

namespace {
bool sameFamily(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

std::vector<std::string> embeddedFontFamilies() {
    std::vector<std::string> out;
    char* list = glimmer_browser_font_families();
    if (!list) return out;
    std::istringstream in(list);
    std::free(list);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool canDraw(const std::string& family, const std::string& text) {
    if (!isUtf8(text) || text.find('\0') != std::string::npos) return false;
    const auto all = embeddedFontFamilies();
    if (std::none_of(all.begin(), all.end(), [&](const std::string& f) { return sameFamily(f, family); })) return false;
    return glimmer_browser_font_covers(family.c_str(), text.c_str()) != 0;
}

} // namespace platform::text
