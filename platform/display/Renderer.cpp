#include "platform/display/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/display/Stage.h"
#include "platform/loop/WorkerPool.h"
#include "platform/raster/Glow.h"
#include "platform/raster/PictureSurfaces.h"

namespace platform {

// ---- Recording ----

void RenderContext::compositeAt(const Picture& src, int x, int y, double alpha) {
    if (alpha <= 0) return;
    const PixelRect bounds = target.intersected({x, y, x + src.width(), y + src.height()});
    if (bounds.empty()) return;
    const auto coverage = src.coverage();
    if (coverage == Picture::Coverage::Transparent) return; // an empty layer changes nothing
    DrawOp op;
    op.kind = DrawOp::Kind::Composite;
    op.picture = &src;
    op.x = x;
    op.y = y;
    op.alpha = std::min(alpha, 1.0);
    op.opaque = op.alpha >= 1 && coverage == Picture::Coverage::Opaque;
    // The visible runs a full-opacity composite keeps to: found here, once, not by bands racing for them.
    if (op.alpha >= 1) src.rowSpans();
    op.bounds = bounds;
    op.owner = owner;
    op.signature = mixSignature(mixSignature(mixSignature(pathVersion, reinterpret_cast<uintptr_t>(&src)), src.version()),
                                mixSignature(mixSignature(static_cast<uint64_t>(x) << 32 ^ static_cast<uint32_t>(y), 1),
                                             signatureOf(op.alpha)));
    list->ops.push_back(op);
}

void RenderContext::paintThrough(const Picture& src, const Matrix& m, double alpha, bool smooth) {
    if (alpha <= 0) return;
    // Bilinear filtering reaches at most a pixel beyond the picture's transformed edges.
    const PixelRect bounds = target.intersected(PixelRect::around(transformedBounds({0, 0, double(src.width()), double(src.height())}, m), 1));
    if (bounds.empty() || src.coverage() == Picture::Coverage::Transparent) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Paint;
    op.picture = &src;
    op.m = m;
    op.alpha = alpha;
    op.smooth = smooth && smoothingAllowed;
    op.bounds = bounds;
    op.owner = owner;
    op.signature = mixSignature(mixSignature(mixSignature(pathVersion, reinterpret_cast<uintptr_t>(&src)), src.version()),
                                mixSignature(mixSignature(signatureOf(m), signatureOf(alpha)), op.smooth ? 3 : 2));
    list->ops.push_back(op);
}

void RenderContext::fillRects(const std::vector<Graphics::Fill>& fills, const Matrix& m, double alpha) {
    PixelRect area;
    uint64_t sig = mixSignature(mixSignature(pathVersion, signatureOf(m)), signatureOf(alpha));
    for (const auto& f : fills) {
        if (f.alpha * alpha <= 0) continue;
        area = area.united(PixelRect::around(transformedBounds({f.x, f.y, f.w, f.h}, m), 1));
        for (double v : {f.x, f.y, f.w, f.h, f.alpha}) sig = mixSignature(sig, signatureOf(v));
        sig = mixSignature(sig, f.rgb);
    }
    const PixelRect bounds = target.intersected(area);
    if (bounds.empty()) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    op.fills = &fills;
    op.m = m;
    op.alpha = alpha;
    op.bounds = bounds;
    op.owner = owner;
    op.signature = sig;
    list->ops.push_back(op);
}

void RenderContext::drawVector(const Matrix& m, const Rect& localArea, const std::function<void(cairo_t*)>& draw) {
    const PixelRect area = target.intersected(PixelRect::around(transformedBounds(localArea, m), 1));
    if (area.empty()) return;
    auto art = std::make_shared<Picture>(area.width(), area.height());
    cairo_t* cr = cairo_create(PictureSurfaces::cairo(*art));
    const Matrix placed = Matrix::translation(-area.x0, -area.y0) * m;
    cairo_matrix_t cm{placed.a, placed.b, placed.c, placed.d, placed.tx, placed.ty};
    cairo_set_matrix(cr, &cm);
    draw(cr);
    cairo_destroy(cr);
    art->changed();
    list->keep.push_back(art);
    compositeAt(*art, area.x0, area.y0, 1.0);
}

// ---- Filters ----

// Filter results kept between passes, by the object they belong to and the signature of what it drew: an outline
// that did not change is not blurred again.
class FilterCache {
public:
    std::shared_ptr<Picture> find(const DisplayObject& node, uint64_t signature, int& ox, int& oy) {
        auto it = entries_.find(&node);
        if (it == entries_.end() || it->second.node.expired() || it->second.signature != signature) return nullptr;
        it->second.used = true;
        ox = it->second.ox;
        oy = it->second.oy;
        return it->second.result;
    }
    void store(const DisplayObject& node, uint64_t signature, std::shared_ptr<Picture> result, int ox, int oy) {
        ++made;
        entries_[&node] = Entry{node.weak_from_this(), signature, std::move(result), ox, oy, true};
    }
    // Results not used by this pass go: what is no longer drawn keeps no memory.
    void endPass() {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (!it->second.used) it = entries_.erase(it);
            else (it++)->second.used = false;
        }
    }
    uint64_t made = 0;

private:
    struct Entry {
        std::weak_ptr<const DisplayObject> node;
        uint64_t signature;
        std::shared_ptr<Picture> result;
        int ox, oy;
        bool used;
    };
    std::unordered_map<const DisplayObject*, Entry> entries_;
};

namespace {

std::vector<int> allOf(const DrawList& list) {
    std::vector<int> all(list.ops.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return all;
}

uint64_t filterSignature(const GlowFilter& f) {
    uint64_t h = mixSignature(f.color, static_cast<uint64_t>(f.quality));
    for (double v : {f.alpha, f.blurX, f.blurY, f.strength}) h = mixSignature(h, signatureOf(v));
    return mixSignature(h, (f.inner ? 2 : 0) | (f.knockout ? 1 : 0));
}

void drawWithFilters(RenderContext& ctx, DisplayObject& child, const Matrix& m, double alpha) {
    // The object alone, drawn at whole pixels, filtered, and the result composited.
    const Rect b = child.localBounds();
    if (b.empty()) return;
    const Rect area = transformedBounds(b, m);
    const int x0 = static_cast<int>(std::floor(area.x)), y0 = static_cast<int>(std::floor(area.y));
    const int w = static_cast<int>(std::ceil(area.right())) - x0, h = static_cast<int>(std::ceil(area.bottom())) - y0;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;

    DrawList alone;
    RenderContext sub;
    sub.smoothingAllowed = ctx.smoothingAllowed;
    sub.antialias = ctx.antialias;
    sub.target = {0, 0, w, h};
    sub.list = &alone;
    sub.owner = &child;
    sub.filters = ctx.filters;
    child.draw(sub, Matrix::translation(-x0, -y0) * m, 1.0);
    uint64_t signature = mixSignature(static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h),
                                      (ctx.smoothingAllowed ? 2 : 0) | (ctx.antialias ? 1 : 0));
    for (const auto& op : alone.ops) signature = mixSignature(signature, op.signature);
    for (const auto& f : child.filters()) signature = mixSignature(signature, filterSignature(f));

    int ox = 0, oy = 0;
    std::shared_ptr<Picture> result = ctx.filters ? ctx.filters->find(child, signature, ox, oy) : nullptr;
    if (!result) {
        // A picture that fills the layer exactly is filtered as it is (it lives through the pass), not copied.
        const bool single = alone.ops.size() == 1 && alone.ops[0].kind == DrawOp::Kind::Composite && alone.ops[0].x == 0 &&
                            alone.ops[0].y == 0 && alone.ops[0].alpha >= 1 && alone.ops[0].picture->width() == w &&
                            alone.ops[0].picture->height() == h;
        std::unique_ptr<Picture> drawn;
        if (!single) {
            drawn = std::make_unique<Picture>(w, h);
            drawn->flush();
            executeBand(alone, allOf(alone), *drawn, {0, 0, w, h}, std::nullopt, true);
            drawn->changed();
        }
        const Picture& layer = single ? *alone.ops[0].picture : *drawn;
        for (const auto& f : child.filters()) {
            int fx = 0, fy = 0;
            result = applyGlow(result ? *result : layer, f, fx, fy);
            ox += fx;
            oy += fy;
        }
        if (!result) return;
        if (ctx.filters) ctx.filters->store(child, signature, result, ox, oy);
    }
    ctx.list->keep.push_back(result);
    ctx.compositeAt(*result, x0 + ox, y0 + oy, alpha);
}

} // namespace

namespace {

void drawChild(RenderContext& ctx, DisplayObject& child, const Matrix& m, double alpha, uint64_t path) {
    if (!child.visible() || child.alpha() <= 0) {
        child.clearRenderDirty();
        return;
    }
    if (ctx.aloneOnly) {
        if (!ctx.aloneOnly->load(std::memory_order_relaxed)) return; // everything is recorded again anyway
        if (!child.drawsAlone()) {
            ctx.aloneOnly->store(false, std::memory_order_relaxed);
            return;
        }
    }
    const Matrix cm = m * child.localMatrix();
    const double a = alpha * child.alpha();
    ctx.owner = &child;
    ctx.pathVersion = mixSignature(path, child.version());
    if (!child.filters().empty()) drawWithFilters(ctx, child, cm, a);
    else child.draw(ctx, cm, a);
    child.clearRenderDirty();
}

} // namespace

void Renderer::drawChildrenOf(RenderContext& ctx, DisplayObject& obj, const Matrix& m, double alpha) {
    auto* c = obj.asContainer();
    if (!c) return;
    const DisplayObject* owner = ctx.owner;
    const uint64_t path = ctx.pathVersion;
    const auto& kids = c->children();
    // Thousands of plain children (the brush elements) are recorded by every thread, each a run of them into a
    // list of its own; the lists then follow each other in drawing order. Each run asks every object it records
    // whether it draws alone, on the way (walking thousands of objects is the slow part, so no thread walks them
    // all first); when one does not, the runs' lists are dropped and the children are recorded here, one after
    // the other.
    bool recorded = false;
    if (ctx.pool && ctx.scratch && kids.size() >= kChildrenRecordedTogether) {
        const int runs = std::min(static_cast<int>(kids.size() / 64), 4 * (ctx.pool->workers() + 1));
        auto& lists = *ctx.scratch;
        if (lists.size() < static_cast<size_t>(runs)) lists.resize(static_cast<size_t>(runs));
        std::atomic<bool> alone{true};
        ctx.pool->parallelForByThread(runs, [&](int k) {
            RenderContext sub = ctx;
            sub.list = &lists[static_cast<size_t>(k)];
            sub.list->clear();
            sub.pool = nullptr;
            sub.aloneOnly = &alone;
            const size_t from = kids.size() * static_cast<size_t>(k) / static_cast<size_t>(runs);
            const size_t to = kids.size() * static_cast<size_t>(k + 1) / static_cast<size_t>(runs);
            for (size_t i = from; i < to && alone.load(std::memory_order_relaxed); ++i) drawChild(sub, *kids[i], m, alpha, path);
        });
        recorded = alone.load();
        if (recorded) { // each run's steps copied into their place by the thread that recorded them
            std::vector<size_t> at(static_cast<size_t>(runs) + 1, ctx.list->ops.size());
            for (int k = 0; k < runs; ++k) at[static_cast<size_t>(k) + 1] = at[static_cast<size_t>(k)] + lists[static_cast<size_t>(k)].ops.size();
            ctx.list->ops.resize(at.back());
            ctx.pool->parallelForByThread(runs, [&](int k) {
                const auto& ops = lists[static_cast<size_t>(k)].ops;
                std::copy(ops.begin(), ops.end(), ctx.list->ops.begin() + static_cast<ptrdiff_t>(at[static_cast<size_t>(k)]));
            });
        }
        for (int k = 0; k < runs; ++k) {
            auto& run = lists[static_cast<size_t>(k)];
            if (recorded) ctx.list->keep.insert(ctx.list->keep.end(), run.keep.begin(), run.keep.end());
            run.clear();
        }
    }
    if (!recorded) {
        for (const auto& child : kids) drawChild(ctx, *child, m, alpha, path);
    }
    ctx.owner = owner;
    ctx.pathVersion = path;
}

// ---- Passes ----

Renderer::Renderer() : filters_(std::make_unique<FilterCache>()) {}
Renderer::~Renderer() = default;

uint64_t Renderer::filtersMade() const { return filters_->made; }

void Renderer::setThreads(int n) {
    n = n <= 0 ? WorkerPool::machineThreads() : std::min(n, 64);
    if (n == threads_ && (n == 1 || pool_)) return;
    threads_ = n;
    // The band threads watch for the next piece of work for a millisecond before they sleep: a frame's recording,
    // damage and drawing follow each other within that.
    pool_ = n > 1 ? std::make_unique<WorkerPool>(n - 1, std::chrono::microseconds{1000}, "band") : nullptr;
}

namespace {

// Adds `r` to the columns to draw again of every band it touches.
void markBands(std::vector<PixelRect>& spans, const PixelRect& r) {
    if (r.empty()) return;
    const int last = static_cast<int>(spans.size()) - 1;
    for (int band = std::max(0, r.y0 / Renderer::kBandRows); band <= std::min(last, (r.y1 - 1) / Renderer::kBandRows); ++band) {
        PixelRect& span = spans[static_cast<size_t>(band)];
        span = span.united({r.x0, band * Renderer::kBandRows, r.x1, (band + 1) * Renderer::kBandRows});
    }
}

} // namespace

void Renderer::markDamage(const PixelRect& r) { markBands(bandSpans_, r); }

void Renderer::scanDamage(const DrawList& list, size_t from, size_t to, DamageRun& run) {
    // An object's steps follow each other in the list; together they make its signature and its place.
    const auto& ops = list.ops;
    const int lastBand = static_cast<int>(run.work.size()) - 1;
    for (size_t i = from; i < to;) {
        const auto* node = static_cast<const DisplayObject*>(ops[i].owner);
        const size_t first = i;
        uint64_t signature = 0;
        PixelRect bounds;
        size_t j = i;
        for (; j < to && ops[j].owner == node; ++j) {
            const PixelRect& b = ops[j].bounds;
            signature = mixSignature(signature, ops[j].signature);
            bounds = bounds.united(b);
            for (int band = std::max(0, b.y0 / kBandRows); band <= std::min(lastBand, (b.y1 - 1) / kBandRows); ++band) {
                const int rows = std::min(b.y1, (band + 1) * kBandRows) - std::max(b.y0, band * kBandRows);
                run.work[static_cast<size_t>(band)] += static_cast<double>(b.width()) * rows;
                run.steps[static_cast<size_t>(band)].push_back(static_cast<int>(j));
            }
            drawnNow_[j] = Drawn{};
        }
        i = j;
        Drawn& now = drawnNow_[first];
        // Mostly the tree is drawn as last time: the same object's steps begin where they began then, and what it
        // drew is found in the renderer's own list, read in order, not in thousands of objects spread in memory.
        if (first < drawnLast_.size() && drawnLast_[first].node == node) {
            const Drawn& was = drawnLast_[first];
            ++run.knownSeen;
            ++run.objects;
            if (was.signature != signature || was.bounds != bounds) {
                markBands(run.spans, was.bounds); // where it was
                markBands(run.spans, bounds);     // and where it is
            }
            now = Drawn{node, bounds, signature, true};
            continue;
        }
        // Otherwise what it drew is kept in the object itself.
        auto& d = node->drawn;
        const PixelRect before{d.x0, d.y0, d.x1, d.y1};
        const bool ours = d.by == this;
        if (ours && d.pass == pass_) { // drawn twice in one pass: both places count
            markBands(run.spans, bounds);
            const PixelRect all = before.united(bounds);
            d.x0 = all.x0, d.y0 = all.y0, d.x1 = all.x1, d.y1 = all.y1;
            continue;
        }
        const bool known = ours && d.pass == pass_ - 1;
        if (!known) {
            markBands(run.spans, bounds); // new here
        } else {
            ++run.knownSeen;
            if (d.signature != signature) {
                markBands(run.spans, before); // where it was
                markBands(run.spans, bounds); // and where it is
            }
        }
        d = DisplayObject::Drawn{this, pass_, signature, bounds.x0, bounds.y0, bounds.x1, bounds.y1};
        now = Drawn{node, bounds, signature, known};
        ++run.objects;
    }
}

void Renderer::findDamage(const DrawList& list, PixelRect frame, bool everything) {
    ++pass_;
    const int bands = (frame.height() + kBandRows - 1) / kBandRows;
    bandSpans_.assign(static_cast<size_t>(bands), PixelRect{});
    if (everything) markDamage(frame);
    const auto& ops = list.ops;
    drawnNow_.resize(ops.size());
    // Thousands of steps are scanned in runs on the band threads. A run begins where an object's steps begin:
    // an object's steps are all recorded at once (its own, then its children's), so no object lies in two runs
    // and each run alone writes what it found into its objects and into its part of drawnNow_.
    const size_t chunks = pool_ && ops.size() >= kChildrenRecordedTogether
                              ? std::min(ops.size() / 256, static_cast<size_t>(2 * (pool_->workers() + 1)))
                              : 1;
    std::vector<size_t> cuts{0};
    for (size_t k = 1; k < chunks; ++k) {
        size_t at = std::max(cuts.back(), ops.size() * k / chunks);
        while (at < ops.size() && at > 0 && ops[at].owner == ops[at - 1].owner) ++at;
        cuts.push_back(at);
    }
    cuts.push_back(ops.size());
    if (damageRuns_.size() < chunks) damageRuns_.resize(chunks);
    damageRunsUsed_ = chunks;
    auto scan = [&](int k) {
        auto& run = damageRuns_[static_cast<size_t>(k)];
        run.spans.assign(static_cast<size_t>(bands), PixelRect{});
        run.work.assign(static_cast<size_t>(bands), 0.0);
        run.steps.resize(static_cast<size_t>(bands));
        for (auto& steps : run.steps) steps.clear();
        run.knownSeen = run.objects = 0;
        scanDamage(list, cuts[static_cast<size_t>(k)], cuts[static_cast<size_t>(k) + 1], run);
    };
    if (chunks > 1) pool_->parallelForByThread(static_cast<int>(chunks), scan);
    else scan(0);
    bandWork_.assign(static_cast<size_t>(bands), 0.0);
    size_t knownSeen = 0, objects = 0;
    for (size_t k = 0; k < chunks; ++k) {
        const auto& run = damageRuns_[k];
        for (size_t b = 0; b < bandSpans_.size(); ++b) {
            bandSpans_[b] = bandSpans_[b].united(run.spans[b]);
            bandWork_[b] += run.work[b];
        }
        knownSeen += run.knownSeen;
        objects += run.objects;
    }
    // What was drawn last time and is no longer leaves its place to redraw. (An object that merely took the place
    // in memory of one that is gone is not the one that was drawn.)
    if (knownSeen < objectsLast_) {
        std::vector<const void*> stayed;
        stayed.reserve(knownSeen);
        for (const auto& d : drawnNow_)
            if (d.node && d.known) stayed.push_back(d.node);
        std::sort(stayed.begin(), stayed.end());
        for (const auto& d : drawnLast_)
            if (d.node && !std::binary_search(stayed.begin(), stayed.end(), d.node)) markDamage(d.bounds);
    }
    drawnLast_.swap(drawnNow_);
    objectsLast_ = objects;
    for (auto& span : bandSpans_) span = span.intersected(frame);
}

bool Renderer::renderStage(Stage& stage, std::shared_ptr<Picture>& frame, bool force) {
    const int W = stage.stageWidth(), H = stage.stageHeight();
    const bool fresh = !frame || frame->width() != W || frame->height() != H;
    damage_.clear();
    if (!force && !fresh && !stage.renderDirty()) return false;
    if (fresh) frame = std::make_shared<Picture>(W, H);
    if (threads_ > 1 && !pool_) setThreads(threads_);

    list_.clear();
    RenderContext ctx;
    ctx.target = {0, 0, W, H};
    ctx.list = &list_;
    ctx.owner = &stage;
    ctx.pathVersion = stage.version();
    ctx.filters = filters_.get();
    ctx.pool = pool_.get();
    ctx.scratch = &scratch_;
    drawChildrenOf(ctx, stage, Matrix{}, 1.0);
    filters_->endPass();
    stage.clearRenderDirty();

    // A change of the stage itself (its colour, its size, a window that must be drawn again) redraws everything.
    const uint32_t color = 0xFF000000 | stage.color();
    findDamage(list_, ctx.target, force || fresh || stage.version() != lastStageVersion_);
    lastStageVersion_ = stage.version();

    // The damaged bands, grouped into pieces of work: a dozen per thread, of about equal work (the pixels its
    // steps cover, found by the damage scan, and the pixels it clears). Each thread draws a run of them, the same
    // rows as in the last frame while the pieces stay the same, whose pixels its cache still holds, then helps
    // with the others' runs, so that the threads end together even when the machine slows one of them. On one
    // thread, a few tall pieces: each cuts the pictures it crosses into more composites.
    bool anyDamage = false;
    double work = 0;
    for (size_t b = 0; b < bandSpans_.size(); ++b) {
        const PixelRect& span = bandSpans_[b];
        if (span.empty()) {
            bandWork_[b] = 0;
            continue;
        }
        anyDamage = true;
        bandWork_[b] += 0.25 * span.width() * span.height();
        work += bandWork_[b];
    }
    if (!anyDamage) return false;
    const double pieceWork = work / (threads_ > 1 ? 12 * threads_ : 3);
    pieces_.clear();
    pieceWork_.clear();
    for (size_t b = 0; b < bandSpans_.size(); ++b) {
        const PixelRect& span = bandSpans_[b];
        if (span.empty()) continue;
        if (!pieces_.empty() && pieces_.back().y1 == span.y0 && pieceWork_.back() + bandWork_[b] / 2 < pieceWork) {
            pieces_.back() = pieces_.back().united(span);
            pieceWork_.back() += bandWork_[b];
        } else {
            pieces_.push_back(span);
            pieceWork_.push_back(bandWork_[b]);
        }
    }
    // Each piece's thread gathers the steps that touch it, in drawing order, from the damage scan's runs.
    pieceOps_.resize(pieces_.size());
    const uint32_t clear = Picture::premultiply(color);
    auto drawPiece = [&](int k) {
        const auto piece = static_cast<size_t>(k);
        const PixelRect& area = pieces_[piece];
        auto& which = pieceOps_[piece];
        which.clear();
        const size_t b0 = static_cast<size_t>(area.y0 / kBandRows), b1 = static_cast<size_t>((area.y1 - 1) / kBandRows);
        for (size_t r = 0; r < damageRunsUsed_; ++r) {
            const auto& steps = damageRuns_[r].steps;
            const size_t mark = which.size();
            for (size_t b = b0; b <= b1; ++b) which.insert(which.end(), steps[b].begin(), steps[b].end());
            if (b1 > b0) { // a step that touches several of the piece's bands is drawn once
                std::sort(which.begin() + static_cast<ptrdiff_t>(mark), which.end());
                which.erase(std::unique(which.begin() + static_cast<ptrdiff_t>(mark), which.end()), which.end());
            }
        }
        executeBand(list_, which, *frame, area, clear);
    };
    frame->flush();
    if (pool_ && pieces_.size() > 1) {
        pool_->parallelForByThread(static_cast<int>(pieces_.size()), drawPiece);
    } else {
        for (int k = 0; k < static_cast<int>(pieces_.size()); ++k) drawPiece(k);
    }
    frame->changed();
    ++rendered_;
    // The frame is done and the next is a frame's time away: the band threads sleep instead of watching for it.
    if (pool_) pool_->rest();

    // What was drawn again, as few rectangles: neighbouring pieces with the same columns join.
    for (const auto& piece : pieces_) {
        if (!damage_.empty() && damage_.back().y1 == piece.y0 && damage_.back().x0 == piece.x0 && damage_.back().x1 == piece.x1)
            damage_.back().y1 = piece.y1;
        else
            damage_.push_back(piece);
    }
    return true;
}

void Renderer::drawInto(Picture& target, DisplayObject& obj, const Matrix& m, bool smoothing, bool antialias) {
    DrawList list;
    RenderContext ctx;
    ctx.smoothingAllowed = smoothing;
    ctx.antialias = antialias;
    ctx.target = {0, 0, target.width(), target.height()};
    ctx.list = &list;
    ctx.owner = &obj;
    if (obj.visible()) obj.draw(ctx, m, 1.0);
    target.flush();
    executeBand(list, allOf(list), target, ctx.target, std::nullopt, true);
    target.changed();
}

void Renderer::drawAsOnStage(Picture& target, DisplayObject& obj) {
    Matrix m;
    double alpha = 1;
    for (auto p = obj.parent(); p; p = p->parent()) {
        if (!p->visible()) return;
        alpha *= p->alpha();
    }
    if (auto p = obj.parent()) m = p->concatenatedMatrix();
    DrawList list;
    RenderContext ctx;
    ctx.target = {0, 0, target.width(), target.height()};
    ctx.list = &list;
    drawChild(ctx, obj, m, alpha, 0);
    target.flush();
    executeBand(list, allOf(list), target, ctx.target, std::nullopt, true);
    target.changed();
}

} // namespace platform
