#include "platform/display/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/display/FilterCache.h"
#include "platform/display/Invariant.h"
#include "platform/display/Stage.h"
#include "platform/loop/WorkerPool.h"

namespace platform {

Renderer::Renderer() : filters_(std::make_unique<FilterCache>()) {}
Renderer::~Renderer() = default;

uint64_t Renderer::filtersMade() const { return filters_->made(); }

void Renderer::setThreads(int n) {
    n = n <= 0 ? WorkerPool::machineThreads() : std::min(n, 64);
    if (n == threads_ && (n == 1 || pool_)) return;
    threads_ = n;
    // The band threads spin, watching for the next chunk of work, for a quarter of a millisecond before they sleep:
    // a heavy frame's recording, damage scan and drawing follow each other within that. Longer, a light frame (the
    // glow animating) paid for its serial stretches twice, the watching thread spending what the loop thread did.
    pool_ = n > 1 ? std::make_unique<WorkerPool>(n - 1, std::chrono::microseconds{250}, "band") : nullptr;
}

void Renderer::runOnBands(int n, const std::function<void(int)>& fn) {
    if (threads_ > 1 && !pool_) setThreads(threads_);
    if (pool_ && n > 1) {
        pool_->parallelForByThread(n, fn);
        pool_->rest();
        return;
    }
    for (int k = 0; k < n; ++k) fn(k);
}

void Renderer::setFrameScale(double s) { frameScale_ = s > 0 && s < 1 ? s : 1.0; }

int Renderer::toFrame(int stagePixels) const {
    return frameScale_ == 1 ? stagePixels : std::max(1, static_cast<int>(std::lround(stagePixels * frameScale_)));
}

int Renderer::frameWidth(const Stage& stage) const { return toFrame(stage.stageWidth()); }
int Renderer::frameHeight(const Stage& stage) const { return toFrame(stage.stageHeight()); }

void Renderer::scanDamage(const DrawList& list, PixelRect frame, bool everything) {
    const auto bands = static_cast<size_t>((frame.height() + kBandRows - 1) / kBandRows);
    bandSpans_.assign(bands, PixelRect{});
    if (everything) markBands(bandSpans_, frame, kBandRows);
    const auto& ops = list.ops;
    // Thousands of steps are scanned in chunks on all threads. A chunk begins where an object's steps begin: an
    // object's steps are all recorded at once (its own, then its children's), so no object lies in two chunks.
    const size_t chunks = pool_ && ops.size() >= Recorder::kChildrenRecordedInChunks
                              ? std::min(ops.size() / 256, static_cast<size_t>(2 * (pool_->workers() + 1)))
                              : 1;
    std::vector<size_t> cuts{0};
    for (size_t k = 1; k < chunks; ++k) {
        size_t at = std::max(cuts.back(), ops.size() * k / chunks);
        while (at < ops.size() && at > 0 && ops[at].node == ops[at - 1].node) ++at;
        cuts.push_back(at);
    }
    cuts.push_back(ops.size());
    if (scans_.size() < chunks) scans_.resize(chunks);
    scansUsed_ = chunks;
    auto scan = [&](int k) {
        auto& out = scans_[static_cast<size_t>(k)];
        out.reset(bands);
        record_.scan(list, cuts[static_cast<size_t>(k)], cuts[static_cast<size_t>(k) + 1], out);
    };
    if (chunks > 1) pool_->parallelForByThread(static_cast<int>(chunks), scan);
    else scan(0);
    bandCost_.assign(bands, 0.0);
    for (size_t k = 0; k < chunks; ++k) {
        const auto& out = scans_[k];
        for (size_t b = 0; b < bands; ++b) {
            bandSpans_[b] = bandSpans_[b].united(out.spans[b]);
            bandCost_[b] += out.cost[b];
        }
    }
    record_.update(scans_, scansUsed_, subtrees_, bandSpans_);
    for (auto& span : bandSpans_) span = span.intersected(frame);
}

bool Renderer::renderStage(Stage& stage, std::shared_ptr<Picture>& frame, bool force) {
    const int W = frameWidth(stage), H = frameHeight(stage);
    const bool fresh = !frame || frame->width() != W || frame->height() != H;
    damage_.clear();
    if (!force && !fresh && !stage.changedSince(mark_) && frameScale_ == drawnScale_) return false;
    if (fresh) frame = std::make_shared<Picture>(W, H);
    if (threads_ > 1 && !pool_) setThreads(threads_);

    const PixelRect whole{0, 0, W, H};
    // A change of the stage itself (its colour, its size, a window that must be drawn again) redraws everything;
    // whatever is drawn whole is recorded whole as well.
    const bool everything = force || fresh || stage.version() != lastStageVersion_ || frameScale_ != drawnScale_;
    drawnScale_ = frameScale_;
    now_ = 1 - now_;
    DrawList& list = lists_[now_];
    // A frame of many steps is taken, scanned and drawn on all threads: they wake now, while the tree's top is
    // walked, not when the first of those phases needs them.
    if (pool_ && lists_[1 - now_].ops.size() >= Recorder::kChildrenRecordedInChunks) pool_->wake();
    {
        DisplayObject::ReadOnlyPhase readOnly;
        list.clear();
        subtrees_.clear();
        Recorder rec(list, whole, true, true);
        rec.owner_ = stage.id();
        rec.path_ = stage.version();
        rec.frameScale_ = frameScale_;
        rec.filters_ = filters_.get();
        rec.pool_ = pool_.get();
        rec.chunkLists_ = &chunkLists_;
        rec.subtrees_ = &subtrees_;
        rec.chunkSubtrees_ = &chunkSubtrees_;
        if (!everything) rec.last_ = {&lists_[1 - now_], &record_, mark_};
        mark_ = DisplayObject::takeMark();
        rec.drawChildren(stage, Matrix::scaling(frameScale_, frameScale_), 1.0);
        filters_->endPass();
    }
    still_.plan(list, lists_[1 - now_], W, H, everything);
    lists_[1 - now_].clear(); // what it holds is held by this frame's list where still drawn

    const uint32_t color = 0xFF000000 | stage.color();
    bool any = false;
    {
        DisplayObject::ReadOnlyPhase readOnly;
        scanDamage(list, whole, everything);
        lastStageVersion_ = stage.version();
        any = bands_.plan(bandSpans_, bandCost_, threads_);
        if (any) {
            frame->flush();
            bands_.run(pool_.get(), list, scans_, scansUsed_, *frame, Picture::premultiply(color), &still_);
            frame->changed();
        }
        still_.endFrame(any);
    }
    // The frame is done and the next is a frame's time away: the band threads sleep instead of watching for it.
    if (pool_) pool_->rest();
    if (!any) return false;
    ++rendered_;

    // What was drawn again, as few rectangles: neighbouring chunks with the same columns join.
    for (const auto& chunk : bands_.chunks()) {
        const PixelRect& r = chunk.area;
        if (!damage_.empty() && damage_.back().y1 == r.y0 && damage_.back().x0 == r.x0 && damage_.back().x1 == r.x1)
            damage_.back().y1 = r.y1;
        else
            damage_.push_back(r);
    }
    return true;
}

void Renderer::drawInto(Picture& target, DisplayObject& obj, const Matrix& m, bool smoothing, bool antialias) {
    DrawList list;
    const PixelRect whole{0, 0, target.width(), target.height()};
    Recorder rec(list, whole, smoothing, antialias);
    rec.owner_ = obj.id();
    if (obj.visible()) obj.draw(rec, m, 1.0);
    target.flush();
    executeBand(list, allSteps(list), target, whole, std::nullopt, true);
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
    const PixelRect whole{0, 0, target.width(), target.height()};
    Recorder rec(list, whole, true, true);
    rec.drawChild(obj, m, alpha, 0);
    target.flush();
    executeBand(list, allSteps(list), target, whole, std::nullopt, true);
    target.changed();
}

} // namespace platform
