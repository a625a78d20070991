#include "platform/text/FontSetup.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include "platform/Runtime.h"

namespace platform::text {

PangoFontMap* appFontMap() {
    static PangoFontMap* map = [] {
        FcConfig* cfg = FcConfigCreate();
        if (hasRuntime()) {
            const auto dir = runtime().storage().appDir() / "fonts";
            FcConfigAppFontAddDir(cfg, reinterpret_cast<const FcChar8*>(dir.c_str()));
        }
        PangoFontMap* fm = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fm), cfg);
        FcConfigDestroy(cfg);
        return fm;
    }();
    return map;
}

bool canDraw(const std::string& family, const std::string& text) {
    PangoContext* pc = pango_font_map_create_context(appFontMap());
    PangoLayout* layout = pango_layout_new(pc);
    PangoFontDescription* fd = pango_font_description_from_string(family.c_str());
    pango_layout_set_font_description(layout, fd);
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_fallback_new(FALSE));
    pango_layout_set_attributes(layout, attrs);
    pango_layout_set_text(layout, text.c_str(), -1);
    const bool ok = pango_layout_get_unknown_glyphs_count(layout) == 0;
    pango_attr_list_unref(attrs);
    pango_font_description_free(fd);
    g_object_unref(layout);
    g_object_unref(pc);
    return ok;
}

std::vector<std::string> embeddedFontFamilies() {
    std::vector<std::string> out;
    PangoFontFamily** families = nullptr;
    int n = 0;
    pango_font_map_list_families(appFontMap(), &families, &n);
    for (int i = 0; i < n; ++i) out.push_back(pango_font_family_get_name(families[i]));
    g_free(families);
    return out;
}

} // namespace platform::text
