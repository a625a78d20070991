#include "platform/display/BandExecutor.h"

#include <algorithm>

#include "platform/loop/WorkerPool.h"
#include "platform/raster/Picture.h"

namespace platform {

bool BandExecutor::plan(const std::vector<PixelRect>& spans, const std::vector<double>& stepCost, int threads) {
    // A chunk's cost: the pixels its steps cover, found by the damage scan, and the pixels it clears. On several
    // threads a chunk is one band (32 rows of the frame, about 140 kB: they stay in a core's cache while its steps
    // are drawn), or a few neighbouring bands of little cost; the pool hands each thread a run of them, the same
    // rows as in the last frame while the chunks stay the same, then the threads help with each other's runs, so
    // that they end together even when the machine slows one of them. (Chunks of two bands, a dozen per thread,
    // drew the heavy frame 20-30 % slower.)
    // On one thread, a few tall chunks: each cuts the pictures it crosses into more composites.
    std::vector<double> cost(spans.size(), 0.0);
    double total = 0;
    for (size_t b = 0; b < spans.size(); ++b) {
        if (spans[b].empty()) continue;
        cost[b] = stepCost[b] + 0.25 * spans[b].width() * spans[b].height();
        total += cost[b];
    }
    chunks_.clear();
    if (total <= 0) return false;
    const double chunkCost = total / (threads > 1 ? 64 * threads : 3);
    for (size_t b = 0; b < spans.size(); ++b) {
        const PixelRect& span = spans[b];
        if (span.empty()) continue;
        if (!chunks_.empty() && chunks_.back().area.y1 == span.y0 && chunks_.back().cost + cost[b] / 2 < chunkCost) {
            chunks_.back().area = chunks_.back().area.united(span);
            chunks_.back().cost += cost[b];
        } else {
            chunks_.push_back({span, cost[b]});
        }
    }
    return true;
}

void BandExecutor::run(WorkerPool* pool, const DrawList& list, const std::vector<DamageScan>& scans, size_t used,
                       Picture& frame, uint32_t clear, StillLayers* still) {
    const size_t threads = pool ? static_cast<size_t>(pool->workers()) + 1 : 1;
    while (workers_.size() < threads) workers_.push_back(std::make_unique<WorkerState>());
    auto drawChunk = [&](int k) {
        const PixelRect& area = chunks_[static_cast<size_t>(k)].area;
        WorkerState& me = *workers_[pool ? static_cast<size_t>(pool->currentThread()) : 0];
#if GLIMMER_INVARIANTS
        GLIMMER_INVARIANT(!me.busy.exchange(true), "a worker state is written by its own thread only");
#endif
        auto& which = me.steps;
        which.clear();
        const size_t b0 = static_cast<size_t>(area.y0 / bandRows_), b1 = static_cast<size_t>((area.y1 - 1) / bandRows_);
        for (size_t r = 0; r < used; ++r) {
            const auto& steps = scans[r].steps;
            const size_t mark = which.size();
            for (size_t b = b0; b <= b1; ++b) which.insert(which.end(), steps[b].begin(), steps[b].end());
            if (b1 > b0) { // a step that touches several of the chunk's bands is drawn once
                std::sort(which.begin() + static_cast<ptrdiff_t>(mark), which.end());
                which.erase(std::unique(which.begin() + static_cast<ptrdiff_t>(mark), which.end()), which.end());
            }
        }
        executeBand(list, which, frame, area, clear, false, still);
#if GLIMMER_INVARIANTS
        me.busy.store(false);
#endif
    };
    const int n = static_cast<int>(chunks_.size());
    if (pool && n > 1) pool->parallelForByThread(n, drawChunk);
    else
        for (int k = 0; k < n; ++k) drawChunk(k);
}

} // namespace platform
