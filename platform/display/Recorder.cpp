#include "platform/display/Recorder.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Bitmap.h"
#include "platform/display/FilterCache.h"
#include "platform/display/Invariant.h"
#include "platform/display/OpaqueCover.h"
#include "platform/display/ScaledPictures.h"
#include "platform/loop/WorkerPool.h"
#include "platform/raster/Glow.h"
#include "platform/raster/PictureSurfaces.h"

namespace platform {

namespace {

// What the picture adds to the signature of a step that draws it: the step's signature is the rest of it XOR this,
// so a step shown from a slot, taken again with the slot's next picture, changes the picture's part alone, and a
// bitmap that leaves the slot showing the same picture draws a step of the same signature.
uint64_t pictureSignature(const Picture* p, uint64_t version) {
    return mixSignature(mixSignature(0x5107, reinterpret_cast<uintptr_t>(p)), version);
}

} // namespace

bool Recorder::placeComposite(DrawOp& op, const Picture& src, int x, int y, double alpha) {
    if (alpha <= 0) return false;
    PixelRect bounds = target_.intersected({x, y, x + src.width(), y + src.height()});
    if (bounds.empty()) return false;
    const auto coverage = src.coverage();
    // An empty layer changes nothing. A step left out for what its picture holds is looked for again each frame:
    // the picture may be drawn on without a change of the objects that show it.
    if (coverage == Picture::Coverage::Transparent) return contentLeftOut();
    if (alpha >= 1) {
        // The visible runs a full-opacity composite keeps to, found here, once, not by bands racing for them; the
        // step changes nothing outside their box (a round sprite's corners), so neither the damage nor the bands
        // it is drawn in include that.
        const Picture::Box& v = src.visibleBox();
        bounds = bounds.intersected({x + v.x0, y + v.y0, x + v.x1, y + v.y1});
        if (bounds.empty()) return contentLeftOut();
    }
    op.kind = DrawOp::Kind::Composite;
    op.picture = &src;
    op.x = x;
    op.y = y;
    op.alpha = std::min(alpha, 1.0);
    op.opaque = op.alpha >= 1 && coverage == Picture::Coverage::Opaque;
    op.bounds = bounds;
    op.version = src.version();
    return true;
}

bool Recorder::placePaint(DrawOp& op, const Picture& src, const Matrix& m, double alpha, bool smooth) {
    if (alpha <= 0) return false;
    // Bilinear filtering reaches at most a pixel beyond the picture's transformed edges.
    const PixelRect bounds = target_.intersected(PixelRect::around(transformedBounds({0, 0, double(src.width()), double(src.height())}, m), 1));
    if (bounds.empty()) return false;
    if (src.coverage() == Picture::Coverage::Transparent) return contentLeftOut();
    op.kind = DrawOp::Kind::Paint;
    op.picture = &src;
    op.m = m;
    op.alpha = alpha;
    op.smooth = smooth && smoothing_;
    op.bounds = bounds;
    op.version = src.version();
    return true;
}

void Recorder::signPicture(DrawOp& op) {
    const uint64_t how = op.kind == DrawOp::Kind::Composite
                             ? mixSignature(mixSignature(static_cast<uint64_t>(op.x) << 32 ^ static_cast<uint32_t>(op.y), 1),
                                            signatureOf(op.alpha))
                             : mixSignature(mixSignature(signatureOf(op.m), signatureOf(op.alpha)), op.smooth ? 3 : 2);
    op.node = owner_;
    op.signature = mixSignature(path_, how) ^ pictureSignature(op.picture, op.version);
    list_->ops.push_back(op);
}

void Recorder::compositeAt(const Picture& src, int x, int y, double alpha) {
    DrawOp op;
    if (placeComposite(op, src, x, y, alpha)) signPicture(op);
}

void Recorder::paintThrough(const Picture& src, const Matrix& m, double alpha, bool smooth) {
    DrawOp op;
    if (placePaint(op, src, m, alpha, smooth)) signPicture(op);
}

void Recorder::compositeFromSlot(const PictureSlot& slot, int x, int y, double alpha) {
    DrawOp op;
    op.slot = &slot;
    if (slot.picture && placeComposite(op, *slot.picture, x, y, alpha)) signPicture(op);
    else eachFrame_ = true; // nothing to take again: the slot's next picture may draw
}

void Recorder::paintFromSlot(const PictureSlot& slot, const Matrix& m, double alpha, bool smooth) {
    DrawOp op;
    op.slot = &slot;
    if (slot.picture && placePaint(op, *slot.picture, m, alpha, smooth)) signPicture(op);
    else eachFrame_ = true;
}

bool Recorder::againFromSlot(DrawOp& op) {
    const Picture* now = op.slot->picture.get();
    if (!now) return false;
    // Placed afresh whatever the picture: the last frame's may be gone, and another may have its address.
    const uint64_t rest = op.signature ^ pictureSignature(op.picture, op.version);
    const bool placed = op.kind == DrawOp::Kind::Composite ? placeComposite(op, *now, op.x, op.y, op.alpha)
                                                           : placePaint(op, *now, op.m, op.alpha, op.smooth);
    if (!placed) return false;
    op.signature = rest ^ pictureSignature(op.picture, op.version);
    return true;
}

void Recorder::compositeHeld(std::shared_ptr<const Picture> src, int x, int y, double alpha) {
    const size_t before = list_->ops.size();
    compositeAt(*src, x, y, alpha);
    if (list_->ops.size() == before) return;
    list_->keep.push_back(std::move(src));
    list_->ops.back().keep = static_cast<int>(list_->keep.size() - 1);
}

std::shared_ptr<const Picture> Recorder::scaledCopy(const std::shared_ptr<Picture>& src) {
    const Picture* p = src.get();
    const uint64_t version = p->version();
    ScaledCopy& known = scaledCopies_[(reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ULL) >> 60];
    if (known.source != p || known.version != version || !known.copy)
        known = {p, version, ScaledPictures::shared().get(src, frameScale_)};
    return known.copy;
}

void Recorder::compositeScaled(const std::shared_ptr<Picture>& src, const PictureSlot* slot, int x, int y, double alpha) {
    std::shared_ptr<const Picture> copy = scaledCopy(src);
    DrawOp op;
    op.slot = slot;
    if (!copy || !placeComposite(op, *copy, x, y, alpha)) {
        if (slot) eachFrame_ = true; // the slot's next picture may draw
        return;
    }
    op.source = src.get();
    op.version = src->version(); // the copy itself never changes
    signPicture(op);
    list_->keep.push_back(std::move(copy));
    list_->ops.back().keep = static_cast<int>(list_->keep.size() - 1);
}

bool Recorder::againScaled(DrawOp& op, std::shared_ptr<const Picture>& held) {
    if (!op.slot) return op.source->version() == op.version; // the object's own picture, drawn on since or not
    const std::shared_ptr<Picture>& now = op.slot->picture;
    if (!now) return false;
    // Placed afresh whatever the picture, as a slot's step is: the copy comes from the slot's picture now.
    std::shared_ptr<const Picture> copy = scaledCopy(now);
    if (!copy) return false;
    const uint64_t rest = op.signature ^ pictureSignature(op.picture, op.version);
    if (!placeComposite(op, *copy, op.x, op.y, op.alpha)) return false;
    op.source = now.get();
    op.version = now->version();
    op.signature = rest ^ pictureSignature(op.picture, op.version);
    held = std::move(copy);
    return true;
}

void Recorder::fillRects(const std::vector<Graphics::Fill>& fills, const Matrix& m, double alpha) {
    eachFrame_ = true; // a container's fills may change before it says so: the step points at them
    PixelRect area;
    uint64_t sig = mixSignature(mixSignature(path_, signatureOf(m)), signatureOf(alpha));
    for (const auto& f : fills) {
        if (f.alpha * alpha <= 0) continue;
        area = area.united(PixelRect::around(transformedBounds({f.x, f.y, f.w, f.h}, m), 1));
        for (double v : {f.x, f.y, f.w, f.h, f.alpha}) sig = mixSignature(sig, signatureOf(v));
        sig = mixSignature(sig, f.rgb);
    }
    const PixelRect bounds = target_.intersected(area);
    if (bounds.empty()) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    op.fills = &fills;
    op.m = m;
    op.alpha = alpha;
    op.bounds = bounds;
    op.node = owner_;
    op.signature = sig;
    list_->ops.push_back(op);
}

void Recorder::drawVector(const Matrix& m, const Rect& localArea, const std::function<void(cairo_t*)>& draw) {
    const PixelRect area = target_.intersected(PixelRect::around(transformedBounds(localArea, m), 1));
    if (area.empty()) return;
    auto art = std::make_shared<Picture>(area.width(), area.height());
    cairo_t* cr = cairo_create(PictureSurfaces::cairo(*art));
    const Matrix placed = Matrix::translation(-area.x0, -area.y0) * m;
    cairo_matrix_t cm{placed.a, placed.b, placed.c, placed.d, placed.tx, placed.ty};
    cairo_set_matrix(cr, &cm);
    draw(cr);
    cairo_destroy(cr);
    art->changed();
    compositeHeld(std::move(art), area.x0, area.y0, 1.0);
}

namespace {

uint64_t filterSignature(const GlowFilter& f) {
    uint64_t h = mixSignature(f.color, static_cast<uint64_t>(f.quality));
    for (double v : {f.alpha, f.blurX, f.blurY, f.strength}) h = mixSignature(h, signatureOf(v));
    return mixSignature(h, (f.inner ? 2 : 0) | (f.knockout ? 1 : 0));
}

} // namespace

void Recorder::drawWithFilters(DisplayObject& child, const Matrix& m, double alpha) {
    GLIMMER_INVARIANT(!threadSafeOnly_, "an object that is thread-safe to record touches no filter cache");
    // Recorded each frame: what it filters may change in place (a picture drawn on, a slot's next picture, which
    // may also give an object that drew nothing bounds) without a step of its own to tell; the filter cache spares
    // the filtering when nothing did.
    eachFrame_ = true;
    // The object alone, drawn at whole pixels, filtered, and the result composited.
    const Rect b = child.localBounds();
    if (b.empty()) return;
    const Rect area = transformedBounds(b, m);
    const int x0 = static_cast<int>(std::floor(area.x)), y0 = static_cast<int>(std::floor(area.y));
    const int w = static_cast<int>(std::ceil(area.right())) - x0, h = static_cast<int>(std::ceil(area.bottom())) - y0;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;

    DrawList alone;
    Recorder sub(alone, {0, 0, w, h}, smoothing_, antialias_);
    sub.frameScale_ = frameScale_;
    sub.owner_ = child.id();
    sub.filters_ = filters_;
    child.draw(sub, Matrix::translation(-x0, -y0) * m, 1.0);
    uint64_t signature = mixSignature(static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h),
                                      (smoothing_ ? 2 : 0) | (antialias_ ? 1 : 0));
    for (const auto& op : alone.ops) signature = mixSignature(signature, op.signature);
    // Blur sizes are in the stage's pixels: a frame drawn smaller blurs as much less.
    std::vector<GlowFilter> scaled;
    if (frameScale_ != 1) {
        scaled = child.filters();
        for (auto& f : scaled) {
            f.blurX *= frameScale_;
            f.blurY *= frameScale_;
        }
    }
    const std::vector<GlowFilter>& filters = frameScale_ != 1 ? scaled : child.filters();
    for (const auto& f : filters) signature = mixSignature(signature, filterSignature(f));

    int ox = 0, oy = 0;
    std::shared_ptr<Picture> result = filters_ ? filters_->find(child.id(), signature, ox, oy) : nullptr;
    if (!result) {
        // A picture that fills the layer exactly is filtered as it is (it lives through the pass), not copied.
        const bool single = alone.ops.size() == 1 && alone.ops[0].kind == DrawOp::Kind::Composite && alone.ops[0].x == 0 &&
                            alone.ops[0].y == 0 && alone.ops[0].alpha >= 1 && alone.ops[0].picture->width() == w &&
                            alone.ops[0].picture->height() == h;
        std::unique_ptr<Picture> drawn;
        if (!single) {
            drawn = std::make_unique<Picture>(w, h);
            drawn->flush();
            executeBand(alone, allSteps(alone), *drawn, {0, 0, w, h}, std::nullopt, true);
            drawn->changed();
        }
        const Picture& layer = single ? *alone.ops[0].picture : *drawn;
        for (const auto& f : filters) {
            int fx = 0, fy = 0;
            result = applyGlow(result ? *result : layer, f, fx, fy);
            ox += fx;
            oy += fy;
        }
        if (!result) return;
        if (filters_) filters_->store(child.id(), signature, result, ox, oy);
    }
    compositeHeld(std::move(result), x0 + ox, y0 + oy, alpha);
}

bool Recorder::takeAgain(DrawOp& op, std::shared_ptr<const Picture>& held) {
    // A step shown from a slot takes the slot's picture now; one whose picture was drawn on since (or a slot that
    // shows nothing now) is recorded again.
    if (op.source) return againScaled(op, held);
    return op.slot ? againFromSlot(op) : !op.picture || op.picture->version() == op.version;
}

bool Recorder::takeRecorded(const RecordedSubtree& was) {
    const auto& from = last_.list->ops;
    GLIMMER_INVARIANT(was.first <= was.end && was.end <= from.size(), "a recorded subtree lies in the last frame's list");
    if (pool_ && was.end - was.first >= kTakenInChunks) return takeInChunks(was);
    auto& ops = list_->ops;
    const size_t at = ops.size(), keptAt = list_->keep.size();
    std::shared_ptr<const Picture> held;
    for (uint32_t i = was.first; i < was.end; ++i) {
        DrawOp op = from[i];
        if (!takeAgain(op, held)) {
            ops.resize(at);
            list_->keep.resize(keptAt);
            return false;
        }
        if (held) {
            list_->keep.push_back(std::move(held));
            held = nullptr;
            op.keep = static_cast<int>(list_->keep.size() - 1);
        } else if (op.keep >= 0) {
            list_->keep.push_back(last_.list->keep[static_cast<size_t>(op.keep)]);
            op.keep = static_cast<int>(list_->keep.size() - 1);
        }
        ops.push_back(op);
    }
    return true;
}

bool Recorder::takeInChunks(const RecordedSubtree& was) {
    // Thousands of steps (a crowd of brush elements that only show their slot's next picture) are taken on all
    // threads, each chunk written into its place by the thread that takes it; the pictures the steps hold are
    // added in order afterwards, on this thread.
    const DrawOp* from = last_.list->ops.begin() + was.first;
    const size_t n = was.end - was.first;
    auto& ops = list_->ops;
    const size_t at = ops.size();
    DrawOp* to = ops.grow(n);
    const int chunks = std::min(static_cast<int>(n / 256), 4 * (pool_->workers() + 1));
    // Per chunk, in order: the steps that hold a picture, each with the one it holds now (none: the last frame's).
    struct Held {
        uint32_t step;
        std::shared_ptr<const Picture> now;
    };
    std::vector<std::vector<Held>> held(static_cast<size_t>(chunks));
    std::atomic<bool> taken{true};
    pool_->parallelForByThread(chunks, [&](int k) {
        Recorder sub = *this; // what placing a step may note is the chunk's own; a chunk that fails is dropped anyway
        sub.pool_ = nullptr;
        const size_t begin = n * static_cast<size_t>(k) / static_cast<size_t>(chunks);
        const size_t end = n * static_cast<size_t>(k + 1) / static_cast<size_t>(chunks);
        std::shared_ptr<const Picture> now;
        for (size_t i = begin; i < end; ++i) {
            if (!taken.load(std::memory_order_relaxed)) return;
            DrawOp op = from[i];
            if (!sub.takeAgain(op, now)) {
                taken.store(false, std::memory_order_relaxed);
                return;
            }
            if (op.keep >= 0) held[static_cast<size_t>(k)].push_back({static_cast<uint32_t>(i), std::move(now)});
            now = nullptr;
            to[i] = op;
        }
    });
    if (!taken.load()) {
        ops.resize(at);
        return false;
    }
    for (auto& chunk : held)
        for (auto& h : chunk) {
            list_->keep.push_back(h.now ? std::move(h.now) : last_.list->keep[static_cast<size_t>(from[h.step].keep)]);
            to[h.step].keep = static_cast<int>(list_->keep.size() - 1);
        }
    return true;
}

namespace {

// Recording thousands of children is bound by fetching each object from memory (an object spans several cache
// lines, a brush element holds its bitmap behind a pointer): the objects a few children ahead are asked for while
// this one is recorded, and the first child of a container a little closer, once its own lines are there.
constexpr size_t kAhead = 8, kChildAhead = 4;
constexpr size_t kObjectBytes = 320;

inline void prefetchObject(const void* p) {
    const char* at = static_cast<const char*>(p);
    for (size_t b = 0; b < kObjectBytes; b += 64) __builtin_prefetch(at + b);
}

inline void prefetchAhead(const std::vector<DisplayObjectPtr>& kids, size_t i, size_t end) {
    if (i + kAhead < end) prefetchObject(kids[i + kAhead].get());
    if (i + kChildAhead < end)
        if (const Container* c = kids[i + kChildAhead]->asContainer(); c && !c->children().empty())
            prefetchObject(c->children().front().get());
}

} // namespace

void Recorder::drawChild(DisplayObject& child, const Matrix& m, double alpha, uint64_t path) {
    if (!child.visible() || child.alpha() <= 0) return;
    if (threadSafeOnly_) {
        if (!threadSafeOnly_->load(std::memory_order_relaxed)) return; // everything is recorded again anyway
        if (!child.threadSafeToRecord()) {
            threadSafeOnly_->store(false, std::memory_order_relaxed);
            return;
        }
    }
    const uint64_t childPath = mixSignature(path, child.version());
    const bool eachFrame = eachFrame_;
    eachFrame_ = false;
    const size_t first = list_->ops.size();
    // An object that did not change, on the same path as last time, draws what it drew then: its subtree's steps
    // are taken from the last frame, and nothing in it is walked.
    bool taken = false;
    if (last_.record && !child.changedSince(last_.mark)) {
        const RecordedSubtree* was = last_.record->recorded(child.id());
        taken = was && was->path == childPath && takeRecorded(*was);
    }
    if (!taken) {
        const Matrix cm = m * child.localMatrix();
        const double a = alpha * child.alpha();
        owner_ = child.id();
        path_ = childPath;
        if (!child.filters().empty()) drawWithFilters(child, cm, a);
        else child.draw(*this, cm, a);
    }
    if (subtrees_ && !eachFrame_)
        subtrees_->push_back({child.id(), childPath, static_cast<uint32_t>(first), static_cast<uint32_t>(list_->ops.size())});
    eachFrame_ = eachFrame_ || eachFrame;
}

void Recorder::recordInChunks(Container& c, const Matrix& m, double alpha, uint64_t path, bool& recorded) {
    // Each chunk of children is recorded by one thread into a list of its own; the lists then follow each other
    // in drawing order. Each chunk asks every object it records whether it is thread-safe to record, on the way
    // (walking thousands of objects is the slow part, so no thread walks them all first); when one is not, the
    // chunks' lists are dropped and the caller records the children one after the other.
    const auto& kids = c.children();
    const int chunks = std::min(static_cast<int>(kids.size() / 64), 4 * (pool_->workers() + 1));
    auto& lists = *chunkLists_;
    if (lists.size() < static_cast<size_t>(chunks)) lists.resize(static_cast<size_t>(chunks));
    if (chunkSubtrees_ && chunkSubtrees_->size() < static_cast<size_t>(chunks)) chunkSubtrees_->resize(static_cast<size_t>(chunks));
    std::vector<char> eachFrame(static_cast<size_t>(chunks), 0);
    std::atomic<bool> threadSafe{true};
    pool_->parallelForByThread(chunks, [&](int k) {
        const auto chunk = static_cast<size_t>(k);
        Recorder sub = *this; // the chunk's own recorder: writes only its own list
        sub.list_ = &lists[chunk];
        sub.list_->clear();
        sub.pool_ = nullptr;
        sub.chunkLists_ = nullptr;
        sub.filters_ = nullptr;
        sub.threadSafeOnly_ = &threadSafe;
        sub.subtrees_ = chunkSubtrees_ ? &(*chunkSubtrees_)[chunk] : nullptr;
        sub.chunkSubtrees_ = nullptr;
        if (sub.subtrees_) sub.subtrees_->clear();
        sub.eachFrame_ = false;
        const size_t from = kids.size() * chunk / static_cast<size_t>(chunks);
        const size_t to = kids.size() * (chunk + 1) / static_cast<size_t>(chunks);
        for (size_t i = from; i < to && threadSafe.load(std::memory_order_relaxed); ++i) {
            prefetchAhead(kids, i, to);
            sub.drawChild(*kids[i], m, alpha, path);
        }
        eachFrame[chunk] = sub.eachFrame_;
    });
    recorded = threadSafe.load();
    if (recorded) { // each chunk's steps copied into their place by the thread that recorded them
        std::vector<size_t> at(static_cast<size_t>(chunks) + 1, list_->ops.size());
        std::vector<int> keptAt(static_cast<size_t>(chunks) + 1, static_cast<int>(list_->keep.size()));
        for (size_t k = 0; k < static_cast<size_t>(chunks); ++k) {
            at[k + 1] = at[k] + lists[k].ops.size();
            keptAt[k + 1] = keptAt[k] + static_cast<int>(lists[k].keep.size());
        }
        list_->ops.grow(at.back() - at.front()); // written below, each chunk's by the thread that recorded it
        DrawOp* const joined = list_->ops.begin();
        pool_->parallelForByThread(chunks, [&](int k) {
            const auto chunk = static_cast<size_t>(k);
            const auto& ops = lists[chunk].ops;
            DrawOp* to = joined + at[chunk];
            for (const auto& op : ops) {
                *to = op;
                if (op.keep >= 0) to->keep += keptAt[chunk];
                ++to;
            }
        });
        for (size_t k = 0; k < static_cast<size_t>(chunks); ++k) {
            eachFrame_ = eachFrame_ || eachFrame[k];
            if (!subtrees_ || !chunkSubtrees_) continue;
            for (auto r : (*chunkSubtrees_)[k]) {
                r.first += static_cast<uint32_t>(at[k]);
                r.end += static_cast<uint32_t>(at[k]);
                subtrees_->push_back(r);
            }
        }
    }
    for (int k = 0; k < chunks; ++k) {
        auto& chunk = lists[static_cast<size_t>(k)];
        if (recorded) list_->keep.insert(list_->keep.end(), chunk.keep.begin(), chunk.keep.end());
        chunk.clear();
    }
}

void Recorder::drawChildren(Container& c, const Matrix& m, double alpha) {
    const uint64_t owner = owner_;
    const uint64_t path = path_;
    // The children's steps are kept as a subtree of their own, under a key no object has: a container recorded each
    // frame for its own sake (its fills) takes its children's steps from the last frame as a whole while none of
    // them changed, instead of walking them.
    const uint64_t key = c.id() | kChildrenKey;
    const bool eachFrame = eachFrame_;
    eachFrame_ = false;
    const size_t first = list_->ops.size();
    bool taken = false;
    if (last_.record && !c.changedSince(last_.mark)) {
        const RecordedSubtree* was = last_.record->recorded(key);
        taken = was && was->path == path && takeRecorded(*was);
    }
    bool recorded = taken;
    if (!recorded && pool_ && chunkLists_ && c.children().size() >= kChildrenRecordedInChunks)
        recordInChunks(c, m, alpha, path, recorded);
    if (!recorded) {
        const auto& kids = c.children();
        // At the root, what a full-screen form's opaque backdrop hides is not recorded: its pictures and filter
        // results are then no longer held by the frame, and its changes cost nothing while nobody can see them.
        const size_t from = c.parent() ? 0 : firstChildSeen(c, m, alpha, Rect{double(target_.x0), double(target_.y0),
                                                                              double(target_.width()), double(target_.height())});
        for (size_t i = from; i < kids.size(); ++i) {
            prefetchAhead(kids, i, kids.size());
            drawChild(*kids[i], m, alpha, path);
        }
    }
    if (subtrees_ && !eachFrame_)
        subtrees_->push_back({key, path, static_cast<uint32_t>(first), static_cast<uint32_t>(list_->ops.size())});
    eachFrame_ = eachFrame_ || eachFrame;
    owner_ = owner;
    path_ = path;
}

} // namespace platform
