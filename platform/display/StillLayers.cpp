#include "platform/display/StillLayers.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
// Two steps drew the same when they are the same object's, of one kind, over the same pixels, with one signature.
bool sameStep(const DrawOp& a, const DrawOp& b) {
    return a.node == b.node && a.signature == b.signature && a.kind == b.kind && a.bounds == b.bounds;
}
// A run is kept once drawing it costs this many times the frame's pixels: the copy reads and writes them once.
constexpr double kPaysAt = 1.5;
// A picture that served fewer frames than this did not pay for its making.
constexpr int kShortLived = 8;
constexpr int kLongestWait = 64;
// Frames drawn without the picture before its memory is let go (one that changed is often made again soon).
constexpr int kLetGo = 4;
} // namespace

StillLayers::~StillLayers() { release(); }

void StillLayers::release() {
    if (pixels_) munmap(pixels_, bytes_);
    pixels_ = nullptr;
    bytes_ = 0;
    steps_ = 0;
}

void StillLayers::start(size_t steps) {
    if (!pixels_) {
        // Straight from the system: pages that no band keeps are never touched, so never resident.
        const size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        pixels_ = static_cast<uint32_t*>(p);
        bytes_ = bytes;
    }
    steps_ = steps;
    age_ = 0;
    idle_ = 0;
    kept_.assign(static_cast<size_t>((height_ + bandRows_ - 1) / bandRows_), PixelRect{});
}

bool StillLayers::pays(const DrawList& list, size_t steps) const {
    const PixelRect frame{0, 0, width_, height_};
    // Hidden beneath a step above them (a form over the whole stage), they would never be seen.
    for (size_t i = steps; i < list.ops.size(); ++i)
        if (hidesBeneath(list.ops[i], frame)) return false;
    size_t from = steps;
    while (from > 0 && !hidesBeneath(list.ops[from - 1], frame)) --from;
    if (from > 0) --from; // the cover itself is drawn
    double cost = 0;
    for (size_t i = from; i < steps; ++i) {
        const PixelRect r = list.ops[i].bounds.intersected(frame);
        cost += static_cast<double>(r.width()) * r.height();
    }
    return cost >= kPaysAt * width_ * height_;
}

void StillLayers::plan(const DrawList& now, const DrawList& last, int width, int height, bool whole) {
    if (whole || width != width_ || height != height_) {
        release();
        width_ = width;
        height_ = height;
    }
    // The still run: this frame's first steps that drew exactly what the last frame's did.
    size_t run = 0;
    if (!whole) {
        const size_t most = std::min(now.ops.size(), last.ops.size());
        while (run < most && sameStep(now.ops[run], last.ops[run])) ++run;
    }
    steady_ = run == lastRun_ && run > 0 ? steady_ + 1 : 0;
    lastRun_ = run;
    if (steps_ > 0 && run < steps_) { // a step it holds changed; after a picture that did not last, wait longer
        wait_ = age_ < kShortLived ? std::min(2 * wait_, kLongestWait) : 2;
        steps_ = 0;
    }
    // Nothing above the run changes: no band is drawn but for vanished steps, and a picture would hold everything.
    const bool above = run < now.ops.size();
    if (steady_ >= wait_ && above && run > steps_ && pays(now, run)) start(run);
    if (steps_ > 0) ++age_;
    used_.store(false, std::memory_order_relaxed);
}

void StillLayers::endFrame(bool drew) {
    if (!pixels_ || !drew) return;
    if (steps_ > 0 && used_.load(std::memory_order_relaxed)) {
        idle_ = 0;
    } else if (++idle_ >= kLetGo) { // frames draw without it (a cover hides it, or it changed): its memory goes
        if (steps_ > 0) wait_ = age_ < kShortLived + kLetGo ? std::min(2 * wait_, kLongestWait) : 2;
        release();
        steady_ = 0;
    }
}

bool StillLayers::restore(uint32_t* rows, int strideWords, const PixelRect& clip) {
    const size_t b0 = static_cast<size_t>(clip.y0 / bandRows_), b1 = static_cast<size_t>((clip.y1 - 1) / bandRows_);
    for (size_t b = b0; b <= b1; ++b)
        if (kept_[b].empty() || kept_[b].x0 > clip.x0 || kept_[b].x1 < clip.x1) return false;
    const size_t bytes = static_cast<size_t>(clip.width()) * 4;
    for (int y = clip.y0; y < clip.y1; ++y)
        std::memcpy(rows + static_cast<ptrdiff_t>(y) * strideWords + clip.x0,
                    pixels_ + static_cast<ptrdiff_t>(y) * width_ + clip.x0, bytes);
    used_.store(true, std::memory_order_relaxed);
    return true;
}

void StillLayers::keep(const uint32_t* rows, int strideWords, const PixelRect& clip) {
    const size_t bytes = static_cast<size_t>(clip.width()) * 4;
    for (int y = clip.y0; y < clip.y1; ++y)
        std::memcpy(pixels_ + static_cast<ptrdiff_t>(y) * width_ + clip.x0,
                    rows + static_cast<ptrdiff_t>(y) * strideWords + clip.x0, bytes);
    const size_t b0 = static_cast<size_t>(clip.y0 / bandRows_), b1 = static_cast<size_t>((clip.y1 - 1) / bandRows_);
    for (size_t b = b0; b <= b1; ++b) {
        const int top = static_cast<int>(b) * bandRows_, bottom = std::min(top + bandRows_, height_);
        if (clip.y0 > top || clip.y1 < bottom) continue; // only whole bands count as kept
        PixelRect& k = kept_[b];
        const PixelRect now{clip.x0, top, clip.x1, bottom};
        // Columns that meet or overlap what the band holds join it; others take its place.
        k = !k.empty() && now.x0 <= k.x1 && k.x0 <= now.x1 ? k.united(now) : now;
    }
    used_.store(true, std::memory_order_relaxed);
}

} // namespace platform
