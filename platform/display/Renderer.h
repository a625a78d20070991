#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

typedef struct _cairo cairo_t;
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/DrawList.h"
#include "platform/raster/Picture.h"

namespace platform {

class Stage;
class WorkerPool;
class FilterCache;

// What display objects draw with during a pass. Every call records one step into the pass's draw list; the steps
// are carried out afterwards, band by band, possibly on several threads, so nothing here touches the target.
struct RenderContext {
    bool smoothingAllowed = true;
    bool antialias = true; // vector art and text
    PixelRect target;      // the pass's picture, in its pixels

    // Composites a premultiplied picture at a whole-pixel position, OVER (pixman).
    void compositeAt(const Picture& src, int x, int y, double alpha);
    // Paints a picture through a matrix (cairo), with bilinear filtering when `smooth` and smoothing is allowed.
    void paintThrough(const Picture& src, const Matrix& m, double alpha, bool smooth);
    // Fills rectangles given in the matrix's space, without anti-aliasing (cairo).
    void fillRects(const std::vector<Graphics::Fill>& fills, const Matrix& m, double alpha);
    // Vector art drawn with cairo through `m`, within `localArea` of its own space: drawn here, on the pass's thread
    // (vector libraries keep state of their own), into a picture that is then composited like any other.
    void drawVector(const Matrix& m, const Rect& localArea, const std::function<void(cairo_t*)>& draw);

    // Set by the renderer while it walks the tree.
    DrawList* list = nullptr;
    const DisplayObject* owner = nullptr; // whose drawing is being recorded
    uint64_t pathVersion = 0;             // changes with every own change of the owner and its parents
    FilterCache* filters = nullptr;       // filter results kept between passes (none: made afresh)
    WorkerPool* pool = nullptr;           // threads that may record many children at once (none: this one only)
    std::vector<DrawList>* scratch = nullptr; // their lists, kept between passes
    std::atomic<bool>* aloneOnly = nullptr;   // set: only objects that draw alone may be drawn; cleared on one that does not
};

// One renderer for the stage and for drawing a display object into a picture.
//
// The stage is drawn in horizontal bands, handed out to a persistent pool of threads from one shared counter; each
// band carries out every step that touches it, in order, clipped to the band, so the picture is the same for any
// number of threads. Between frames only what changed is drawn again: each object's steps carry a signature, and
// the places of objects whose signatures changed, appeared or vanished are the frame's damage; the rest of the
// frame stays as it was. What a pass drew of an object is kept in the object (DisplayObject::drawn): a stage has
// one renderer, and when another draws it as well, the next pass of the first draws everything.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Threads that draw the stage's bands (the calling one included); 0: the machine's (at most 8).
    void setThreads(int n);
    int threads() const { return threads_; }

    // Draws the stage into `frame` (resized to the stage when needed) if anything changed; returns whether it drew.
    // `force` draws the whole frame.
    bool renderStage(Stage& stage, std::shared_ptr<Picture>& frame, bool force = false);
    uint64_t framesRendered() const { return rendered_; }
    // The parts of the frame the last renderStage() drew (what a window's texture needs again).
    const std::vector<PixelRect>& damage() const { return damage_; }
    // Filter results made (not taken from the last pass) so far.
    uint64_t filtersMade() const;

    // Draws `obj` (ignoring its own position, as a Flash-style runtime does) into `target` through `m`, with or
    // without smoothing; `antialias` false draws vector art without anti-aliasing.
    static void drawInto(Picture& target, DisplayObject& obj, const Matrix& m, bool smoothing, bool antialias);
    // Records the children of `obj` in drawing order.
    static void drawChildrenOf(RenderContext& ctx, DisplayObject& obj, const Matrix& m, double alpha);
    // Draws `obj` into a picture of the stage's size exactly as a stage render draws it (its place, alpha and
    // filters included), so that a part of the stage can be drawn on its own.
    static void drawAsOnStage(Picture& target, DisplayObject& obj);

    // Rows of one band of the stage.
    static constexpr int kBandRows = 32;
    // Children of one container recorded by several threads when there are this many and all draw alone.
    static constexpr size_t kChildrenRecordedTogether = 512;

private:
    // What an object drew in a pass, kept at the place in the pass's list where its steps begin (node null: no
    // object's steps begin there).
    struct Drawn {
        const void* node = nullptr;
        PixelRect bounds;
        uint64_t signature = 0;
        bool known = false; // drawn by the pass before, too
    };
    // What one run of the list's steps found: the columns to draw again, the work (pixels its steps cover) and its
    // steps, in order, per band.
    struct DamageRun {
        std::vector<PixelRect> spans;
        std::vector<double> work;
        std::vector<std::vector<int>> steps;
        size_t knownSeen = 0; // objects it drew that the pass before drew, too
        size_t objects = 0;   // objects it drew
    };
    void findDamage(const DrawList& list, PixelRect frame, bool everything);
    void scanDamage(const DrawList& list, size_t from, size_t to, DamageRun& run);
    void markDamage(const PixelRect& r);

    int threads_ = 1;
    std::unique_ptr<WorkerPool> pool_;
    std::unique_ptr<FilterCache> filters_;
    std::vector<Drawn> drawnLast_, drawnNow_; // per step of the last pass and of this one: the object drawn from it
    size_t objectsLast_ = 0;                  // objects drawn by the last pass
    size_t damageRunsUsed_ = 0;               // runs of this pass's damage scan
    std::vector<PixelRect> bandSpans_; // per band: the columns to draw again (empty: none)
    std::vector<PixelRect> damage_;
    std::vector<DamageRun> damageRuns_;
    DrawList list_;
    std::vector<DrawList> scratch_;
    std::vector<PixelRect> pieces_;            // what the threads draw: runs of damaged bands
    std::vector<std::vector<int>> pieceOps_;   // per piece: the steps that touch it (made by its thread)
    std::vector<double> bandWork_, pieceWork_; // the work in each damaged band and in each piece
    uint64_t lastStageVersion_ = 0;
    uint64_t pass_ = 0;
    uint64_t rendered_ = 0;
};

} // namespace platform
