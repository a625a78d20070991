#include "platform/text/FontSetup.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>


namespace platform::text {

namespace {

// A configuration without the machine's font directories: only what lies in <appdir>/fonts.
FcConfig* appOnlyConfig() {
    FcConfig* cfg = FcConfigCreate();
    // The user's font cache keeps later starts from rescanning the folder (and fontconfig from complaining that it
    // has nowhere to write); it is the only thing taken from outside the application directory.
    static const char* kCache = "<fontconfig><cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";
    FcConfigParseAndLoadFromMemory(cfg, reinterpret_cast<const FcChar8*>(kCache), FcFalse);
    if (const auto dir = appFontFolder(); !dir.empty()) {
        FcConfigAppFontAddDir(cfg, reinterpret_cast<const FcChar8*>(dir.c_str()));
    }
    return cfg;
}

bool sameFamily(const char* a, const std::string& b) { return a && g_ascii_strcasecmp(a, b.c_str()) == 0; }

// The families of the font files themselves, from fontconfig's application set (Pango's own list adds generic
// aliases such as "Sans" that are no fonts of their own).
std::vector<std::string> appFamilies() {
    std::vector<std::string> out;
    FcConfig* cfg = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(appFontMap()));
    FcFontSet* set = cfg ? FcConfigGetFonts(cfg, FcSetApplication) : nullptr;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
            out.emplace_back(reinterpret_cast<const char*>(family));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool isEmbeddedFamily(const std::string& family) {
    const auto all = appFamilies();
    return std::any_of(all.begin(), all.end(), [&](const std::string& f) { return sameFamily(f.c_str(), family); });
}

// Characters that need no glyph of their own: spaces and format controls (joiners, direction marks).
bool needsNoGlyph(gunichar c) {
    return g_unichar_isspace(c) || g_unichar_type(c) == G_UNICODE_FORMAT;
}

} // namespace

PangoFontMap* appFontMap() {
    static PangoFontMap* map = [] {
        FcConfig* cfg = appOnlyConfig();
        PangoFontMap* fm = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fm), cfg);
        FcConfigDestroy(cfg); // the font map holds its own reference
        return fm;
    }();
    return map;
}

bool canDraw(const std::string& family, const std::string& text) {
    if (!g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr)) return false;
    // Fontconfig answers an unknown family with its nearest font; that font is not the one asked about.
    if (!isEmbeddedFamily(family)) return false;

    PangoContext* pc = pango_font_map_create_context(appFontMap());
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, family.c_str());
    pango_font_description_set_absolute_size(fd, 24 * PANGO_SCALE);

    // Laid out with fallback off: every character the font lacks becomes an unknown glyph.
    PangoLayout* layout = pango_layout_new(pc);
    pango_layout_set_font_description(layout, fd);
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_fallback_new(FALSE));
    pango_layout_set_attributes(layout, attrs);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    bool ok = pango_layout_get_unknown_glyphs_count(layout) == 0;

    // And the font's own coverage, character by character: shaping may turn a missing mark into an empty glyph
    // that is not counted as unknown.
    if (ok) {
        PangoFont* font = pango_font_map_load_font(appFontMap(), pc, fd);
        if (!font) {
            ok = false;
        } else {
            for (const char* p = text.c_str(); *p && ok; p = g_utf8_next_char(p)) {
                const gunichar c = g_utf8_get_char(p);
                if (!needsNoGlyph(c) && !pango_font_has_char(font, c)) ok = false;
            }
            g_object_unref(font);
        }
    }

    pango_attr_list_unref(attrs);
    g_object_unref(layout);
    pango_font_description_free(fd);
    g_object_unref(pc);
    return ok;
}

std::vector<std::string> embeddedFontFamilies() { return appFamilies(); }

} // namespace platform::text
