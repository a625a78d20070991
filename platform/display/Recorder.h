#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/DamageRecord.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DrawList.h"

typedef struct _cairo cairo_t;

namespace platform {

class FilterCache;
class Picture;
struct PictureSlot;
class WorkerPool;

// All that a display object's draw() sees of a pass: every call records one step into the pass's draw list; the
// steps are carried out afterwards, band by band, possibly on several threads, so nothing here touches the target.
// The recorder owns what it needs for that (the list, whose steps are being recorded, the filter cache, the
// threads and lists that record a big container's children in chunks); the tree only reads it.
class Recorder {
public:
    bool smoothingAllowed() const { return smoothing_; }
    bool antialias() const { return antialias_; } // vector art and text
    // Frame pixels a stage pixel (Renderer::setFrameScale): what is drawn through exactly this scale may come from a
    // copy made once at it. Filters measured in pixels are scaled by it.
    double frameScale() const { return frameScale_; }

    // Composites a premultiplied picture at a whole-pixel position, OVER (pixman). The picture is one the object
    // holds until it changes (as a bitmap holds its own).
    void compositeAt(const Picture& src, int x, int y, double alpha);
    // The same for a picture held by a cache that may drop it (art, text): the pass holds it as well.
    void compositeHeld(std::shared_ptr<const Picture> src, int x, int y, double alpha);
    // What the object records may change without a change of its own (a picture that changes without telling): it is
    // recorded afresh each frame.
    void recordedEachFrame() { eachFrame_ = true; }
    // compositeAt() and paintThrough() for the picture a slot that many bitmaps show holds now. While the object and
    // its parents do not change, later frames take the step again with the slot's picture then: a new picture in
    // the slot needs neither a change of the objects that show it nor a walk through them.
    void compositeFromSlot(const PictureSlot& slot, int x, int y, double alpha);
    void paintFromSlot(const PictureSlot& slot, const Matrix& m, double alpha, bool smooth);
    // Composites the copy of `src` scaled to the frame's scale (ScaledPictures) at a whole-pixel position, `src`
    // being the picture `slot` holds now when a slot is given. While the object and its parents do not change, later
    // frames take the step again as long as `src` is unchanged, and with the copy of the slot's next picture; each
    // thread asks the shared copies once a frame for each picture.
    void compositeScaled(const std::shared_ptr<Picture>& src, const PictureSlot* slot, int x, int y, double alpha);
    // Paints a picture through a matrix, with bilinear filtering when `smooth` and smoothing is allowed.
    void paintThrough(const Picture& src, const Matrix& m, double alpha, bool smooth);
    // Fills rectangles given in the matrix's space, without anti-aliasing (cairo).
    void fillRects(const std::vector<Graphics::Fill>& fills, const Matrix& m, double alpha);
    // Vector art drawn with cairo through `m`, within `localArea` of its own space: drawn here, on the recording
    // thread (vector libraries keep state of their own), into a picture that is then composited like any other.
    void drawVector(const Matrix& m, const Rect& localArea, const std::function<void(cairo_t*)>& draw);
    // Records the children of `c` in drawing order (each through its place, alpha and filters).
    void drawChildren(Container& c, const Matrix& m, double alpha);

    // A container's children are recorded in chunks on all the renderer's threads when there are this many and
    // every one of them is thread-safe to record.
    static constexpr size_t kChildrenRecordedInChunks = 512;

private:
    friend class Renderer;
    // What the last frame recorded, for objects that did not change since.
    struct Last {
        const DrawList* list = nullptr;
        const DamageRecord* record = nullptr;
        uint64_t mark = 0; // the tree's mark when they were recorded
    };
    Recorder(DrawList& list, PixelRect target, bool smoothing, bool antialias)
        : list_(&list), target_(target), smoothing_(smoothing), antialias_(antialias) {}
    // Records `child` (visible or not) through its parent's matrix, alpha and path.
    void drawChild(DisplayObject& child, const Matrix& m, double alpha, uint64_t path);
    void drawWithFilters(DisplayObject& child, const Matrix& m, double alpha);
    void recordInChunks(Container& c, const Matrix& m, double alpha, uint64_t path, bool& recorded);
    // Marks the key of a container's children's steps (object ids never reach it).
    static constexpr uint64_t kChildrenKey = uint64_t{1} << 63;
    // Takes the steps of `was` from the last frame; false (and nothing taken) when a picture changed since.
    bool takeRecorded(const RecordedSubtree& was);
    // The same on all the renderer's threads, for a subtree of at least this many steps.
    bool takeInChunks(const RecordedSubtree& was);
    static constexpr size_t kTakenInChunks = 1024;
    // One step of the last frame as this frame draws it; false: it must be recorded again. `held`: set to the
    // picture the step holds now when that is no longer the one the last frame's list holds for it.
    bool takeAgain(DrawOp& op, std::shared_ptr<const Picture>& held);
    // Where and how `src` is drawn, in `op`, as the steps above draw it; false: it draws nothing (and when that is
    // for what the picture holds, the object is recorded each frame).
    bool placeComposite(DrawOp& op, const Picture& src, int x, int y, double alpha);
    bool placePaint(DrawOp& op, const Picture& src, const Matrix& m, double alpha, bool smooth);
    // Signs a placed composite or paint as the object being recorded draws it, and adds it to the list.
    void signPicture(DrawOp& op);
    bool contentLeftOut() {
        eachFrame_ = true;
        return false;
    }
    // A step shown from a slot, placed again for the picture the slot holds now; false: it draws nothing now.
    bool againFromSlot(DrawOp& op);
    // A scaled copy's step (compositeScaled) as this frame draws it, as takeAgain().
    bool againScaled(DrawOp& op, std::shared_ptr<const Picture>& held);
    // The copy of `src` at the frame's scale, asked of the shared copies once per picture and version per recorder.
    std::shared_ptr<const Picture> scaledCopy(const std::shared_ptr<Picture>& src);

    DrawList* list_;
    PixelRect target_; // the pass's picture, in its pixels
    bool smoothing_, antialias_;
    double frameScale_ = 1;
    uint64_t owner_ = 0;                       // the id of the object whose steps are being recorded
    uint64_t path_ = 0;                        // changes with every own change of the owner and its parents
    FilterCache* filters_ = nullptr;           // filter results kept between passes (none: made afresh)
    WorkerPool* pool_ = nullptr;               // threads that record chunks of children (none: this one only)
    std::vector<DrawList>* chunkLists_ = nullptr; // one list per chunk, kept between passes
    // In a chunk: only objects thread-safe to record may be recorded; cleared on one that is not.
    std::atomic<bool>* threadSafeOnly_ = nullptr;
    Last last_;                                       // (none: everything is recorded)
    std::vector<RecordedSubtree>* subtrees_ = nullptr; // what this pass recorded, per object (none: not kept)
    std::vector<std::vector<RecordedSubtree>>* chunkSubtrees_ = nullptr; // the same per chunk
    bool eachFrame_ = false;                          // the object being recorded or one inside it is recorded each frame
    // The scaled copies this recorder found, by picture: the elements of a crowd show a few pictures between them.
    // Within a pass the tree and its pictures stay as they are, so a picture's address and version name one copy.
    struct ScaledCopy {
        const Picture* source = nullptr;
        uint64_t version = 0;
        std::shared_ptr<const Picture> copy;
    };
    static constexpr size_t kScaledCopiesKnown = 16;
    std::array<ScaledCopy, kScaledCopiesKnown> scaledCopies_;
};

} // namespace platform
