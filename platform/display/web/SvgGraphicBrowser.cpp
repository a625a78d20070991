// Editor graphics drawn by the browser's own SVG renderer, for the web build: every picture is a document whose
// viewport is that picture (SvgGraphic::framedXml), drawn by the page at its own size.
#include <cairo.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/display/SvgGraphic.h"
#include "platform/raster/PictureSurfaces.h"
#include "platform/text/web/BrowserDrawing.h"

namespace platform {

namespace {

bool isDrawing(const pugi::xml_node& n) {
    static const char* helpers[] = {"linearGradient", "radialGradient", "pattern", "filter", "clipPath", "mask",
                                    "marker", "symbol", "defs", "style", "title", "desc", "metadata"};
    if (n.type() != pugi::node_element) return false;
    for (const char* h : helpers)
        if (std::strcmp(n.name(), h) == 0) return false;
    return true;
}

pugi::xml_node findId(pugi::xml_node node, const std::string& id) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (id == c.attribute("id").value()) return c;
        if (pugi::xml_node f = findId(c, id)) return f;
    }
    return {};
}

void hide(pugi::xml_node n) {
    // After any style of its own, which would otherwise win over an attribute.
    pugi::xml_attribute style = n.attribute("style");
    if (!style) style = n.append_attribute("style");
    std::string v = style.value();
    if (!v.empty() && v.back() != ';') v += ';';
    style.set_value((v + "display:none").c_str());
}

bool drawInto(cairo_surface_t* surface, const std::string& xml) {
    return !xml.empty() && text::askBrowser(text::BrowserDrawing::Svg, xml, surface);
}

} // namespace

void SvgGraphic::startRenderer() {}

SvgGraphic::~SvgGraphic() = default;

namespace {
// The parts' document showing `id` alone (as librsvg draws one layer): every other drawing beside the way from the
// root down to it is hidden; gradients, filters and the like stay for it to use.
std::string partAlone(const std::string& partsXml, const std::string& id) {
    pugi::xml_document doc;
    if (!doc.load_string(partsXml.c_str())) return "";
    pugi::xml_node target = findId(doc.child("svg"), id);
    if (!target) return "";
    for (pugi::xml_node n = target; n && n != doc.child("svg"); n = n.parent()) {
        for (pugi::xml_node s = n.parent().first_child(); s; s = s.next_sibling())
            if (s != n && isDrawing(s)) hide(s);
    }
    std::ostringstream os;
    doc.save(os, "", pugi::format_raw);
    return os.str();
}
} // namespace

namespace {
void dropFilters(pugi::xml_node node) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        c.remove_attribute("filter");
        if (pugi::xml_attribute style = c.attribute("style")) {
            std::string kept, decl;
            std::istringstream in(style.value());
            while (std::getline(in, decl, ';'))
                if (decl.find("filter") == std::string::npos && !decl.empty()) kept += decl + ";";
            style.set_value(kept.c_str());
        }
        dropFilters(c);
    }
}

// The document without its filter effects: the outline that librsvg's ink rectangle gives a part.
std::string withoutFilters(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) return "";
    dropFilters(doc);
    std::ostringstream os;
    doc.save(os, "", pugi::format_raw);
    return os.str();
}
} // namespace

void SvgGraphic::measureParts(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        Part p;
        p.id = id;
        const std::string alone = partAlone(partsXml_, id);
        auto inkOf = [&](const std::string& xml, const Rect& box) {
            return measuredInk(box, [&](cairo_t* cr, const Rect& region, int w, int h, double) {
                drawInto(cairo_get_target(cr), framedXml(xml, region, w, h, true));
            });
        };
        // As natively: what the part paints within its outline (glows and other effects reach beyond it, and the
        // picture leaves room for them). The outline is found over the whole graphic, drawn without effects, and
        // then the part as it is drawn within it, at up to one pixel per unit.
        const Rect outline = inkOf(withoutFilters(alone), Rect{0, 0, width_, height_});
        p.box = inkOf(alone, outline);
        parts_.push_back(p);
    }
}

void SvgGraphic::render(cairo_t* cr, const std::string& id, bool antialias) const {
    // Drawn as a picture at the scale `cr` draws with, then painted through its matrix.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double s = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
    if (!(s > 0)) return;
    Drawn d = draw(id, s, s, antialias);
    cairo_save(cr);
    cairo_scale(cr, 1 / s, 1 / s);
    cairo_set_source_surface(cr, PictureSurfaces::cairo(*d.pic), d.ox, d.oy);
    cairo_paint(cr);
    cairo_restore(cr);
}

SvgGraphic::Drawn SvgGraphic::draw(const std::string& id, double sx, double sy, bool antialias) const {
    const Frame f = frameFor(id, sx, sy);
    auto pic = std::make_shared<Picture>(f.width, f.height);
    const std::string& source =
        !id.empty() ? partAlone(partsXml_, id) : !antialias && !crispBaseXml_.empty() ? crispBaseXml_ : baseXml_;
    const Rect region{f.x0 / sx, f.y0 / sy, f.width / sx, f.height / sy};
    drawInto(PictureSurfaces::cairo(*pic), framedXml(source, region, f.width, f.height, antialias));
    pic->changed();
    made_.fetch_add(1);
    return trimmed({std::move(pic), f.x0, f.y0});
}

} // namespace platform
