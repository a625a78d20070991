#pragma once
// The renderer's phases, in the order a stage frame runs them. "All" is the loop thread and the renderer's pool of
// band threads, working through chunks handed out from shared counters; while any phase runs, the display tree is
// read-only (DisplayObject::ReadOnlyPhase; a change then stops debug and sanitizer builds).
//
//   phase            thread            reads                                 writes
//   ---------------  ----------------  ------------------------------------  -------------------------------------------
//   record           loop              the tree; art and text caches; the    the frame's draw list; the filter cache;
//                                      damage record; the last frame's list  art and text caches
//     in chunks      all               a big container's children, each      each chunk its own draw list and list of
//                                      thread-safe to record; as above       recorded subtrees
//     taken again    all               a big unchanged subtree's steps in    each chunk its own part of the frame's list
//                                      the last frame's list; picture slots
//     join chunks    all               the chunks' lists                     each its own part of the frame's list
//   damage scan      all               the frame's list; the damage record   each chunk its own DamageScan
//   record damage    loop              the scans; the recorded subtrees      the damage record; the bands to draw
//   plan chunks      loop              the bands to draw and their cost;     the band executor's chunks; the still
//                                      this frame's list and the last one's  layers' plan
//   draw bands       all               the frame's list; the scans' steps    each chunk its own rows of the frame and
//                                                                            of the still layers; each thread its own
//                                                                            worker state
//
// Between the parallel phases the band threads spin (watch for the next chunk) for up to a quarter of a millisecond
// before they sleep: a heavy frame's phases follow each other within that. Pictures drawn into pictures (drawInto, drawAsOnStage)
// record and draw on the calling thread alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/BandExecutor.h"
#include "platform/display/DamageRecord.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DrawList.h"
#include "platform/display/Recorder.h"
#include "platform/display/StillLayers.h"
#include "platform/raster/Picture.h"

namespace platform {

class Stage;
class WorkerPool;
class FilterCache;

// One renderer for the stage and for drawing a display object into a picture. It is three parts, each owning its
// state: the recorder (what draw() sees), the damage record (what the last frame drew, by object) and the band
// executor (the chunks of work and the threads' states).
//
// The stage is drawn in horizontal bands, so the picture is the same for any number of threads. Between frames
// only what changed is drawn again: each object's steps carry a signature, and the places of objects whose
// signatures changed, appeared or vanished are the frame's damage; the rest of the frame stays as it was. Each
// renderer keeps its own record and its own mark of the tree's changes, so two renderers may draw one stage.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Threads that draw the stage's bands (the calling one included); 0: the machine's (at most 8).
    void setThreads(int n);
    int threads() const { return threads_; }

    // Frame pixels a stage pixel (at most 1; 1 by default): a window smaller than the device screen has the stage
    // drawn at its own size. The stage, its coordinates and everything the app computes stay as they are; the scale
    // is applied at the root of the tree, the frame is the stage's size times it (rounded) and damage() is in the
    // frame's pixels. A change of the scale draws the next frame whole.
    void setFrameScale(double s);
    double frameScale() const { return frameScale_; }
    // The size of the frame the stage is drawn into at the frame scale.
    int frameWidth(const Stage& stage) const;
    int frameHeight(const Stage& stage) const;

    // Draws the stage into `frame` (resized to the frame's size when needed) if anything changed; returns whether
    // it drew. `force` draws the whole frame.
    bool renderStage(Stage& stage, std::shared_ptr<Picture>& frame, bool force = false);
    uint64_t framesRendered() const { return rendered_; }
    // Whether the still layers beneath what changes are held as one picture (StillLayers).
    bool stillLayersHeld() const { return still_.held(); }
    // The parts of the frame the last renderStage() drew (what a window's texture needs again).
    const std::vector<PixelRect>& damage() const { return damage_; }
    // Filter results made (not taken from the last pass) so far.
    uint64_t filtersMade() const;
    // Runs fn(0) .. fn(n - 1), each once, on the band threads and the calling one, as a frame's phases run, and
    // returns when all ran: work on the frame just drawn (a window's pixels scaled from it) shares its threads.
    void runOnBands(int n, const std::function<void(int)>& fn);

    // Draws `obj` (ignoring its own position, as a Flash-style runtime does) into `target` through `m`, with or
    // without smoothing; `antialias` false draws vector art without anti-aliasing.
    static void drawInto(Picture& target, DisplayObject& obj, const Matrix& m, bool smoothing, bool antialias);
    // Draws `obj` into a picture of the stage's size exactly as a stage render draws it (its place, alpha and
    // filters included), so that a part of the stage can be drawn on its own.
    static void drawAsOnStage(Picture& target, DisplayObject& obj);

    // Rows of one band of the stage.
    static constexpr int kBandRows = 32;

private:
    int toFrame(int stagePixels) const;
    void scanDamage(const DrawList& list, PixelRect frame, bool everything);

    int threads_ = 1;
    double frameScale_ = 1, drawnScale_ = 1; // the scale asked for, and the one the last frame was drawn at
    std::unique_ptr<WorkerPool> pool_;
    // The recorder's state kept between frames: this frame's list and the last one's, whose steps objects that did
    // not change take again.
    std::unique_ptr<FilterCache> filters_;
    DrawList lists_[2];
    int now_ = 0;
    std::vector<DrawList> chunkLists_;
    std::vector<RecordedSubtree> subtrees_;
    std::vector<std::vector<RecordedSubtree>> chunkSubtrees_;
    // The damage record and its scan.
    DamageRecord record_{kBandRows};
    std::vector<DamageScan> scans_;
    size_t scansUsed_ = 0;
    std::vector<PixelRect> bandSpans_; // per band: the columns to draw again (empty: none)
    std::vector<double> bandCost_;     // per band: the pixels its steps cover
    // The band executor, and the still layers beneath what changes, which it copies instead of drawing.
    BandExecutor bands_{kBandRows};
    StillLayers still_{kBandRows};
    std::vector<PixelRect> damage_;
    uint64_t lastStageVersion_ = 0;
    uint64_t mark_ = 0; // the tree's mark when this renderer last recorded (DisplayObject::changedSince)
    uint64_t rendered_ = 0;
};

} // namespace platform
