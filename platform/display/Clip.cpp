#include "platform/display/Clip.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/display/Recorder.h"
#include "platform/display/Stage.h"
#include "platform/display/SvgGraphic.h"
#include "platform/display/TextField.h"
#include "platform/loop/Loop.h"
#include "platform/loop/WorkerPool.h"
#include "platform/raster/Picture.h"

namespace platform {

namespace {
// Draws a cached picture of SVG art through `m` (scale and translation): at whole pixels when possible.
void drawArt(Recorder& rec, const SvgGraphic& svg, const std::string& id, const Matrix& m, double alpha) {
    const double sx = m.a, sy = m.d;
    if (m.b != 0 || m.c != 0 || sx <= 0 || sy <= 0) {
        // Turned or mirrored art is drawn for this frame alone; room is left for glows beyond its outline.
        Rect box{0, 0, svg.width(), svg.height()};
        if (!id.empty())
            for (const auto& p : svg.parts())
                if (p.id == id) box = p.box;
        const double pad = 1 + 0.25 * std::max(box.width, box.height);
        const bool aa = rec.antialias();
        rec.drawVector(m, Rect{box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad}, [&](cairo_t* cr) {
            if (alpha < 1) cairo_push_group(cr);
            svg.render(cr, id, aa);
            if (alpha < 1) {
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, alpha);
            }
        });
        return;
    }
    double ox = 0, oy = 0;
    auto pic = svg.rendered(id, sx, sy, rec.antialias(), ox, oy);
    rec.compositeHeld(std::move(pic), static_cast<int>(std::lround(m.tx + ox)), static_cast<int>(std::lround(m.ty + oy)), alpha);
}
// Whether the graphic's area lands on whole pixels through `m`.
bool wholePixels(const SvgGraphic& svg, const Matrix& m) {
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    return whole(m.tx) && whole(m.ty) && whole(m.tx + m.a * svg.width()) && whole(m.ty + m.d * svg.height());
}
} // namespace

Clip::Clip(std::string graphicClass) : graphicClass_(std::move(graphicClass)) {
    looks_ = loadGraphicClass(graphicClass_);
    for (const auto& look : looks_) look->addUser();
    if (!looks_.empty()) look_ = 1;
}

Clip::~Clip() {
    for (const auto& look : looks_) look->dropUser();
}

std::shared_ptr<Clip> Clip::create(const std::string& graphicClass) {
    auto clip = std::make_shared<Clip>(graphicClass);
    clip->buildChildren(); // needs the shared owner, so not in the constructor
    return clip;
}

void Clip::setStage(platform::Stage* s) {
    if (s && !built_) buildChildren();
    Sprite::setStage(s);
}

void Clip::gotoAndStop(int n) {
    if (looks_.empty()) return;
    n = std::clamp(n, 1, totalFrames());
    if (n == look_) return;
    look_ = n;
    buildChildren();
    invalidate();
}

double Clip::naturalWidth() const { return look_ > 0 ? looks_[look_ - 1]->width() : 0; }
double Clip::naturalHeight() const { return look_ > 0 ? looks_[look_ - 1]->height() : 0; }

void Clip::buildChildren() {
    built_ = true;
    removeChildren();
    if (look_ <= 0) return;
    const auto& svg = looks_[look_ - 1];
    for (const auto& p : svg->parts()) {
        auto part = std::make_shared<ClipPart>(svg, p.id, p.box);
        part->setName(p.id);
        part->setPosition(p.box.x, p.box.y);
        addChild(part);
    }
    for (const auto& t : svg->texts()) {
        auto tf = std::make_shared<TextField>();
        tf->setName(t.id);
        tf->setBoxSize(t.box.width, t.box.height);
        tf->setDefaultTextFormat(t.format);
        tf->setVerticalCenter(true);
        tf->setText(t.designText);
        tf->setPosition(t.box.x, t.box.y);
        addChild(tf);
    }
}

Rect Clip::ownBounds() const {
    Rect r = Container::ownBounds();
    if (look_ > 0) r = r.united(Rect{0, 0, naturalWidth(), naturalHeight()});
    return r;
}

bool Clip::hitsOwnContent(double lx, double ly) const { return ownBounds().contains(lx, ly); }

void Clip::drawOwn(Recorder& rec, const Matrix& m, double alpha) {
    Container::drawOwn(rec, m, alpha);
    if (look_ <= 0) return;
    const SvgGraphic& look = *looks_[look_ - 1];
    // A flat opaque look fills its area as a rectangle would, where that gives the same pixels as its picture:
    // unturned, opaque and on whole pixels.
    if (!look.flatFill().empty() && alpha >= 1 && m.b == 0 && m.c == 0 && wholePixels(look, m)) {
        rec.fillRects(look.flatFill(), m, 1);
        return;
    }
    drawArt(rec, look, "", m, alpha);
}

ClipPart::ClipPart(std::shared_ptr<SvgGraphic> svg, std::string elementId, Rect box)
    : svg_(std::move(svg)), id_(std::move(elementId)), box_(box) {
    if (svg_) svg_->addUser();
}

ClipPart::~ClipPart() {
    if (svg_) svg_->dropUser();
}

Rect ClipPart::ownBounds() const {
    Rect r = Container::ownBounds();
    return r.united(Rect{0, 0, box_.width, box_.height});
}

bool ClipPart::hitsOwnContent(double lx, double ly) const { return ownBounds().contains(lx, ly); }

void ClipPart::drawOwn(Recorder& rec, const Matrix& m, double alpha) {
    Container::drawOwn(rec, m, alpha);
    // The part's coordinates start at its box; the SVG's at the graphic's origin.
    drawArt(rec, *svg_, id_, m * Matrix::translation(-box_.x, -box_.y), alpha);
}

namespace {

struct ArtRequest {
    std::string id;
    double sx, sy;
};

// The art a clip or clip part draws, at the scale it has on the stage now (turned or mirrored art is drawn per
// frame and not kept, so it is not asked for).
void collectArt(const DisplayObject& node, std::map<std::shared_ptr<SvgGraphic>, std::vector<ArtRequest>>& out,
                const std::shared_ptr<SvgGraphic>& svg, const std::string& id) {
    const Matrix m = node.concatenatedMatrix();
    if (!svg || m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) return;
    if (id.empty() && !svg->flatFill().empty() && wholePixels(*svg, m)) return; // filled, never a picture
    out[svg].push_back({id, m.a, m.d});
}

} // namespace

std::vector<std::future<void>> prepareArtInBackground(const DisplayObject& root, Loop* loop) {
    std::map<std::shared_ptr<SvgGraphic>, std::vector<ArtRequest>> wanted;
    std::vector<const DisplayObject*> todo{&root};
    while (!todo.empty()) {
        const DisplayObject* node = todo.back();
        todo.pop_back();
        if (const auto* clip = dynamic_cast<const Clip*>(node); clip && clip->look_ > 0)
            collectArt(*clip, wanted, clip->looks_[static_cast<size_t>(clip->look_ - 1)], "");
        else if (const auto* part = dynamic_cast<const ClipPart*>(node))
            collectArt(*part, wanted, part->svg_, part->id_);
        if (auto* c = const_cast<DisplayObject*>(node)->asContainer())
            for (const auto& child : c->children()) todo.push_back(child.get());
    }
    std::vector<std::future<void>> done;
    for (auto& [svg, requests] : wanted) {
        auto task = std::make_shared<std::packaged_task<void()>>([svg = svg, requests = std::move(requests), loop] {
            double ox = 0, oy = 0;
            try {
                for (const auto& r : requests) svg->rendered(r.id, r.sx, r.sy, true, ox, oy);
            } catch (...) {
                if (loop) loop->endWork();
                throw;
            }
            if (loop) loop->endWork();
        });
        done.push_back(task->get_future());
        if (loop) loop->beginWork();
        WorkerPool::background().submit([task] { (*task)(); });
    }
    return done;
}

} // namespace platform
