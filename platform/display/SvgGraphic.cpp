#include "platform/display/SvgGraphic.h"

#include <cairo.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/raster/PictureSurfaces.h"

namespace platform {

namespace {

bool isHelperElement(const char* name) {
    static const char* helpers[] = {"linearGradient", "radialGradient", "pattern", "filter", "clipPath", "mask",
                                    "marker", "symbol", "defs", "style", "title", "desc", "metadata"};
    for (const char* h : helpers)
        if (std::strcmp(name, h) == 0) return true;
    return false;
}

double num(const pugi::xml_node& n, const char* attr, double def = 0) {
    const char* v = n.attribute(attr).value();
    if (!v || !*v) return def;
    try {
        return std::stod(v);
    } catch (...) {
        return def;
    }
}

uint32_t parseColor(const std::string& c, uint32_t def) {
    if (c.size() == 7 && c[0] == '#') {
        try {
            return static_cast<uint32_t>(std::stoul(c.substr(1), nullptr, 16));
        } catch (...) {
        }
    }
    if (c.size() == 4 && c[0] == '#') {
        try {
            const uint32_t v = static_cast<uint32_t>(std::stoul(c.substr(1), nullptr, 16));
            const uint32_t r = (v >> 8) & 15, g = (v >> 4) & 15, b = v & 15;
            return (r * 17) << 16 | (g * 17) << 8 | (b * 17);
        } catch (...) {
        }
    }
    if (c == "white") return 0xFFFFFF;
    if (c == "black") return 0x000000;
    return def;
}

std::string toString(const pugi::xml_document& doc) {
    std::ostringstream os;
    doc.save(os, "", pugi::format_raw);
    return os.str();
}

// Collects named elements outside <defs> that are not nested in another named element.
void collect(pugi::xml_node node, std::vector<pugi::xml_node>& named, std::vector<pugi::xml_node>& texts) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (isHelperElement(c.name())) continue;
        if (c.attribute("id")) {
            if (std::strcmp(c.name(), "text") == 0) texts.push_back(c);
            else named.push_back(c);
            continue;
        }
        collect(c, named, texts);
    }
}

// Whether anything in the subtree carries an id: a named element, or something a reference may point at.
bool holdsId(const pugi::xml_node& node) {
    if (node.attribute("id")) return true;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && holdsId(c)) return true;
    return false;
}

bool hasStyleSheet(const pugi::xml_node& node) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (std::strcmp(c.name(), "style") == 0 || hasStyleSheet(c)) return true;
    }
    return false;
}

// Leaves out the drawing that no named element needs: subtrees that carry no id at all, which nothing can refer to.
// Named elements are drawn and measured alone, so none of their pixels change, but librsvg no longer reads or
// decodes the rest (a whole-screen picture, say) each time a part is measured or drawn. Inside a <switch> the
// choice depends on the siblings, so it is kept whole; a style sheet may match by position, so with one nothing goes.
void dropUnnamedDrawing(pugi::xml_node node) {
    for (pugi::xml_node c = node.first_child(); c;) {
        const pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_element && !isHelperElement(c.name())) {
            if (!holdsId(c)) node.remove_child(c);
            else if (!c.attribute("id") && std::strcmp(c.name(), "switch") != 0) dropUnnamedDrawing(c);
        }
        c = next;
    }
}

// The drawing of a look's crisp form: N.crisp.svg beside N.svg, without its texts and named elements.
std::string crispBase(const std::filesystem::path& file) {
    auto companion = file;
    companion.replace_extension(".crisp.svg");
    pugi::xml_document doc;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(companion, ec) || !doc.load_file(companion.c_str()) || !doc.child("svg")) return "";
    std::vector<pugi::xml_node> named, texts;
    collect(doc.child("svg"), named, texts);
    for (auto& n : texts) n.parent().remove_child(n);
    for (auto& n : named) n.parent().remove_child(n);
    return toString(doc);
}

bool hasEffects(const pugi::xml_node& svg) {
    return svg.select_node(".//*[local-name()='filter' or local-name()='mask']") != nullptr;
}

// The root's own view box is its width and height (or none): the graphic's coordinates are the document's.
bool plainViewBox(const pugi::xml_node& svg, double width, double height) {
    std::string vb = svg.attribute("viewBox").value();
    if (vb.empty()) return true;
    std::replace(vb.begin(), vb.end(), ',', ' ');
    double v[4] = {};
    std::istringstream in(vb);
    in >> v[0] >> v[1] >> v[2] >> v[3];
    return !in.fail() && v[0] == 0 && v[1] == 0 && v[2] == width && v[3] == height;
}

void setAttribute(pugi::xml_node node, const char* name, const std::string& value) {
    if (auto a = node.attribute(name)) a.set_value(value.c_str());
    else node.append_attribute(name) = value.c_str();
}

std::string number(double v) {
    std::ostringstream os;
    os.precision(17);
    os << v;
    return os.str();
}

} // namespace

namespace {
// The colour of a document that is a single opaque rectangle filling its whole viewport (an empty <defs> aside);
// nothing for anything more.
std::optional<uint32_t> flatColorOf(const pugi::xml_node& svg, double width, double height) {
    for (const auto& a : svg.attributes()) {
        const std::string name = a.name();
        if (name != "xmlns" && name != "width" && name != "height" && name != "viewBox") return std::nullopt;
    }
    if (svg.attribute("viewBox") && !plainViewBox(svg, width, height)) return std::nullopt;
    pugi::xml_node rect;
    for (auto child = svg.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.name();
        if (name == "defs" && !child.first_child()) continue;
        if (name != "rect" || rect) return std::nullopt;
        rect = child;
    }
    if (!rect || rect.first_child()) return std::nullopt;
    for (const auto& a : rect.attributes()) {
        const std::string name = a.name();
        if (name != "x" && name != "y" && name != "width" && name != "height" && name != "fill") return std::nullopt;
    }
    const std::string fill = rect.attribute("fill").value();
    if (num(rect, "x") != 0 || num(rect, "y") != 0 || num(rect, "width") != width || num(rect, "height") != height ||
        fill.size() != 7 || fill[0] != '#' || fill.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return std::nullopt;
    return parseColor(fill, 0);
}
} // namespace

std::shared_ptr<SvgGraphic> SvgGraphic::load(const std::filesystem::path& file, const std::filesystem::path& drawnAhead) {
    startRenderer();
    pugi::xml_document doc;
    if (!doc.load_file(file.c_str())) return nullptr;
    pugi::xml_node svg = doc.child("svg");
    if (!svg) return nullptr;
    auto g = std::shared_ptr<SvgGraphic>(new SvgGraphic());
    g->file_ = file;
    g->drawnAhead_ = drawnAhead;
    g->width_ = num(svg, "width");
    g->height_ = num(svg, "height");
    if (g->width_ <= 0 || g->height_ <= 0) return nullptr;

    std::vector<pugi::xml_node> named, texts;
    collect(svg, named, texts);
    for (auto& t : texts) {
        Text tx;
        tx.id = t.attribute("id").value();
        tx.designText = t.text().get();
        if (tx.designText.empty()) {
            for (auto s = t.first_child(); s; s = s.next_sibling()) tx.designText += s.text().get();
        }
        tx.format.size = num(t, "font-size", 24);
        tx.format.color = parseColor(t.attribute("fill").value(), 0xFFFFFF);
        const std::string weight = t.attribute("font-weight").value();
        tx.format.bold = weight == "bold" || weight == "700" || weight == "800" || weight == "900";
        const std::string anchor = t.attribute("text-anchor").value();
        tx.format.align = anchor == "middle" ? "center" : anchor == "end" ? "right" : "left";
        const double fs = tx.format.size;
        double bw = num(t, "data-width", 0), bh = num(t, "data-height", 0);
        double bx = num(t, "data-x", NAN), by = num(t, "data-y", NAN);
        if (bw <= 0) bw = std::max<double>(fs, fs * 0.6 * std::max<size_t>(1, tx.designText.size()));
        if (bh <= 0) bh = fs * 1.4;
        if (std::isnan(bx)) {
            const double ax = num(t, "x");
            bx = tx.format.align == "center" ? ax - bw / 2 : tx.format.align == "right" ? ax - bw : ax;
        }
        if (std::isnan(by)) by = num(t, "y") - fs;
        tx.box = Rect{bx, by, bw, bh};
        g->texts_.push_back(tx);
    }
    // Text fields are drawn by the app, never by the SVG renderer.
    for (auto& t : texts) t.parent().remove_child(t);
    std::vector<std::string> ids;
    for (auto& n : named) ids.push_back(n.attribute("id").value());
    if (!named.empty()) {
        pugi::xml_document parts;
        parts.reset(doc);
        if (!hasStyleSheet(parts)) dropUnnamedDrawing(parts.child("svg"));
        g->partsXml_ = toString(parts);
        g->focusable_ = hasEffects(svg) && plainViewBox(svg, g->width_, g->height_);
    }
    for (auto& n : named) n.parent().remove_child(n);
    g->baseXml_ = toString(doc);
    g->crispBaseXml_ = crispBase(file);
    if (const auto flat = flatColorOf(svg, g->width_, g->height_); flat && named.empty() && texts.empty())
        g->flatFill_.push_back(Graphics::Fill{0, 0, g->width_, g->height_, *flat, 1});

    g->measureParts(ids);
    return g;
}

std::shared_ptr<Picture> SvgGraphic::rendered(const std::string& id, double sx, double sy, bool antialias,
                                              double& originX, double& originY) const {
    std::shared_future<Drawn> drawn;
    std::promise<Drawn> mine;
    bool drawHere = false;
    {
        std::lock_guard guard(cacheLock_);
        auto& list = cache_[id];
        for (const auto& e : list)
            if (std::abs(e.sx - sx) < 1e-6 && std::abs(e.sy - sy) < 1e-6 && e.aa == antialias) drawn = e.drawn;
        if (!drawn.valid()) {
            drawn = mine.get_future().share();
            if (list.size() > 4) list.erase(list.begin());
            list.push_back({sx, sy, antialias, drawn});
            drawHere = true;
        }
    }
    if (drawHere) {
        try {
            mine.set_value(drawOrRead(id, sx, sy, antialias));
            // Let go of while it was being drawn: it stays out of the cache (the caller still gets it).
            std::lock_guard guard(cacheLock_);
            std::erase_if(cache_[id], [&](const CacheEntry& e) { return e.released && e.sx == sx && e.sy == sy && e.aa == antialias; });
        } catch (...) {
            // Nothing drawn (no memory for the picture): the threads waiting for it learn so, and a later frame
            // tries again.
            mine.set_exception(std::current_exception());
            std::lock_guard guard(cacheLock_);
            std::erase_if(cache_[id], [&](const CacheEntry& e) { return e.sx == sx && e.sy == sy && e.aa == antialias; });
            throw;
        }
    }
    const Drawn& d = drawn.get();
    originX = d.ox;
    originY = d.oy;
    return d.pic;
}

void SvgGraphic::dropUser() const {
    if (users_.fetch_sub(1) != 1) return;
    // A picture being drawn still reaches the thread that waits for it: the waiter holds its own future.
    std::lock_guard guard(cacheLock_);
    if (users_.load() == 0) cache_.clear();
}

void SvgGraphic::releaseUnheld() const {
    std::lock_guard guard(cacheLock_);
    for (auto& [id, list] : cache_)
        std::erase_if(list, [](CacheEntry& e) {
            if (e.drawn.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                e.released = true; // the thread drawing it takes it out once done
                return false;
            }
            try {
                return e.drawn.get().pic.use_count() == 1;
            } catch (...) {
                return true; // a failed drawing, which its own thread is about to take out
            }
        });
}

bool SvgGraphic::focusPays(double viewportPixels, double targetPixels) const {
    // A document parsed per picture costs little next to scratch surfaces four times the picture or more.
    return focusable_ && viewportPixels > 4 * targetPixels;
}


SvgGraphic::Frame SvgGraphic::frameFor(const std::string& id, double sx, double sy) const {
    Rect box{0, 0, width_, height_};
    if (!id.empty()) {
        for (const auto& p : parts_)
            if (p.id == id) box = p.box;
    }
    // Whole pixels around the art, with one pixel of margin for anti-aliased edges; a named part gets more room,
    // since glows and other filter effects reach beyond the outline that its box measures.
    const double pad = id.empty() ? 1 : 1 + std::ceil(std::max(box.width, box.height) * 0.25 * std::max(sx, sy));
    const double x0 = std::floor(box.x * sx) - pad, y0 = std::floor(box.y * sy) - pad;
    const int w = static_cast<int>(std::ceil(box.right() * sx) - x0 + pad);
    const int h = static_cast<int>(std::ceil(box.bottom() * sy) - y0 + pad);
    return {x0, y0, std::max(1, w), std::max(1, h)};
}

std::string SvgGraphic::framedXml(const std::string& xml, const Rect& region, int width, int height, bool antialias) {
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) return "";
    pugi::xml_node root = doc.child("svg");
    setAttribute(root, "width", std::to_string(width));
    setAttribute(root, "height", std::to_string(height));
    setAttribute(root, "viewBox", number(region.x) + " " + number(region.y) + " " + number(region.width) + " " +
                                      number(region.height));
    setAttribute(root, "preserveAspectRatio", "none");
    if (!antialias) setAttribute(root, "shape-rendering", "crispEdges");
    return toString(doc);
}

std::string SvgGraphic::withCrispEdges(const std::string& xml) {
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    setAttribute(doc.child("svg"), "shape-rendering", "crispEdges");
    return toString(doc);
}

Rect SvgGraphic::measuredInk(const Rect& box,
                             const std::function<void(cairo_t*, const Rect&, int, int, double)>& drawInto) {
    if (box.width <= 0 || box.height <= 0) return box;
    // One pixel of the scratch surface is at most one unit of the graphic.
    const double s = std::min(1.0, 1024.0 / std::max(box.width, box.height));
    const int w = static_cast<int>(std::ceil(box.width * s)) + 2, hgt = static_cast<int>(std::ceil(box.height * s)) + 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, hgt);
    cairo_t* cr = cairo_create(surface);
    drawInto(cr, Rect{box.x - 1 / s, box.y - 1 / s, w / s, hgt / s}, w, hgt, s);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int x0 = w, y0 = hgt, x1 = -1, y1 = -1;
    for (int y = 0; y < hgt; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    cairo_surface_destroy(surface);
    if (x1 < 0) return box;
    // Pixel p of the surface covers the graphic's [box.x + (p - 1) / s, box.x + p / s).
    const double left = std::max(box.x, box.x + (x0 - 1) / s), top = std::max(box.y, box.y + (y0 - 1) / s);
    const double right = std::min(box.right(), box.x + x1 / s), bottom = std::min(box.bottom(), box.y + y1 / s);
    if (right <= left || bottom <= top) return box;
    return Rect{left, top, right - left, bottom - top};
}

SvgGraphic::Drawn SvgGraphic::drawOrRead(const std::string& id, double sx, double sy, bool antialias) const {
    std::error_code ec;
    if (id.empty() && !drawnAhead_.empty() && std::filesystem::is_regular_file(drawnAhead_, ec)) {
        if (auto look = readDrawnLook(drawnAhead_, fileHash(file_), sx, sy, antialias)) {
            made_.fetch_add(1);
            return {std::move(look->picture), look->originX, look->originY};
        }
    }
    return draw(id, sx, sy, antialias);
}

DrawnLook SvgGraphic::drawNow(double sx, double sy, bool antialias) const {
    Drawn d = draw("", sx, sy, antialias);
    return {std::move(d.pic), d.ox, d.oy};
}

SvgGraphic::Drawn SvgGraphic::trimmed(Drawn drawn) {
    // The room left for effects is mostly empty: only the box of pixels that are not fully transparent (value 0,
    // which drawing over anything leaves as it was) is kept, placed where it was. The gate's keys, the chooser's
    // frames and the glowing parts keep half or less of the pixels drawn.
    const Picture::Box& v = drawn.pic->visibleBox();
    const int w = v.x1 - v.x0, h = v.y1 - v.y0;
    if (w <= 0 || h <= 0) return {std::make_shared<Picture>(1, 1), drawn.ox, drawn.oy};
    if (w == drawn.pic->width() && h == drawn.pic->height()) return drawn;
    return {drawn.pic->crop(v.x0, v.y0, w, h), drawn.ox + v.x0, drawn.oy + v.y0};
}

namespace {
std::map<std::string, std::vector<std::shared_ptr<SvgGraphic>>>& loadedClasses() {
    static std::map<std::string, std::vector<std::shared_ptr<SvgGraphic>>> loaded;
    return loaded;
}
} // namespace

void forgetLoadedGraphics() { loadedClasses().clear(); }

void forgetGraphicClass(const std::string& className) { loadedClasses().erase(className); }

void releaseArtNotShown() {
    for (const auto& [name, looks] : loadedClasses())
        for (const auto& look : looks) look->releaseUnheld();
}

std::vector<std::shared_ptr<SvgGraphic>> loadGraphicClass(const std::string& className) {
    auto& loaded = loadedClasses();
    auto it = loaded.find(className);
    if (it != loaded.end()) return it->second;
    std::vector<std::shared_ptr<SvgGraphic>> looks;
    if (const auto dir = appGraphicClassFolder(className); !dir.empty()) {
        // Looks drawn ahead lie in the application folder's drawn/, beside graphics/.
        const auto drawn = dir.parent_path().parent_path() / "drawn" / className;
        for (int i = 1;; ++i) {
            auto g = SvgGraphic::load(dir / (std::to_string(i) + ".svg"), drawn / (std::to_string(i) + ".drawn"));
            if (!g) break;
            looks.push_back(g);
        }
    }
    loaded[className] = looks;
    return looks;
}

} // namespace platform
