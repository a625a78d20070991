#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/DamageRecord.h"
#include "platform/display/DrawList.h"
#include "platform/display/Invariant.h"

namespace platform {

class Picture;
class StillLayers;
class WorkerPool;

// Carries out a frame's steps in its damaged bands: the bands are the chunks of work (neighbouring bands of little
// cost joined), which the renderer's threads draw at once, each chunk's rows by one thread, each thread with a
// state of its own.
class BandExecutor {
public:
    explicit BandExecutor(int bandRows) : bandRows_(bandRows) {}

    // Groups the damaged bands (`spans`, with the cost of their steps in `cost`) into chunks for `threads` threads;
    // false when nothing is damaged.
    bool plan(const std::vector<PixelRect>& spans, const std::vector<double>& cost, int threads);
    // Draws every chunk into `frame`, cleared to `clear` first, on `pool` (none: here). The thread of each chunk
    // gathers the steps that touch it from the damage scans, in drawing order. `still`: the frame's still layers.
    void run(WorkerPool* pool, const DrawList& list, const std::vector<DamageScan>& scans, size_t used, Picture& frame,
             uint32_t clear, StillLayers* still = nullptr);
    // The chunks drawn, top to bottom.
    struct Chunk {
        PixelRect area;
        double cost = 0;
    };
    const std::vector<Chunk>& chunks() const { return chunks_; }

private:
    // One per thread, written only by it.
    struct alignas(64) WorkerState {
        std::vector<int> steps; // of the chunk it draws now
#if GLIMMER_INVARIANTS
        std::atomic<bool> busy{false};
#endif
    };
    int bandRows_;
    std::vector<Chunk> chunks_;
    std::vector<std::unique_ptr<WorkerState>> workers_;
};

} // namespace platform
