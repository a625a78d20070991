#pragma once
#include <memory>
#include <shared_mutex>
#include <unordered_map>

namespace platform {

class Picture;

// Pictures scaled down once to the frame's scale (Renderer::setFrameScale), so that a bitmap drawn through that
// scale is composited 1:1 from its copy, by the fast kernel, instead of being filtered where it lies on every
// frame: the brushes' sprite frames, each shown by hundreds of elements, are scaled once each. A copy is made
// with a filter that averages every source pixel it covers (no jaggies where a bilinear read would skip pixels)
// and is kept while its picture lives and has not changed; another scale drops them all.
//
// Bitmaps that are thread-safe to record ask from the recording threads at once: looking up is shared, making a
// copy is done outside the lock. A recorder asks once a frame for each picture (Recorder::compositeScaled), and a
// step that did not change takes its copy again without asking.
class ScaledPictures {
public:
    // The one the stage's bitmaps use.
    static ScaledPictures& shared();

    // `src` scaled by `scale`, its top left corner where the source's is; null when there is nothing to draw.
    std::shared_ptr<const Picture> get(const std::shared_ptr<const Picture>& src, double scale);
    size_t size() const;
    // Copies made (not found) so far.
    uint64_t made() const { return made_; }

    // The copy itself: `src` scaled by `scale` (0 < scale < 1), box-filtered.
    static std::shared_ptr<Picture> scaled(const Picture& src, double scale);

private:
    struct Entry {
        std::weak_ptr<const Picture> source; // expired: the picture went (and its address may be another's now)
        uint64_t version = 0;
        std::shared_ptr<const Picture> copy;
    };
    mutable std::shared_mutex lock_;
    double scale_ = 1;
    std::unordered_map<const Picture*, Entry> entries_;
    size_t sweepAt_ = 64; // the number of entries at which those of pictures that went are let go
    uint64_t made_ = 0;
};

} // namespace platform
