#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/DrawList.h"

namespace platform {

// The still layers of a stage frame: the run of steps at the bottom of its drawing order that drew exactly what
// the frames before drew, beneath content that changes every frame (a canvas's background and its page under an
// animating glow). They are kept flattened over the stage's colour in one picture of the frame's size, so a band
// drawn again takes their pixels with a plain copy of its rows and draws only the steps above them.
//
// The picture is filled band by band, by the frames that draw those bands anyway (its memory is taken from the
// system only where a band was kept). It no longer counts as soon as one of its steps changes, appears, vanishes or
// moves in the order, or the frame is drawn whole (a new size, scale or stage colour), and its memory goes when a
// few frames draw without it. It is made only where it pays: once the same run has stayed unchanged for a couple of
// frames (longer after pictures that did not last), when the run costs more to draw than its copy (counted from
// the last step in it that hides all beneath), and a picture that frames do not use (its run hidden beneath an
// opaque cover) is let go.
//
// Threads: plan() and endFrame() run on the renderer's thread between the parallel phases; while the bands are
// drawn, each chunk's thread restores and keeps the rows of its own chunk only (the chunks' rows never overlap).
class StillLayers {
public:
    explicit StillLayers(int bandRows) : bandRows_(bandRows) {}
    ~StillLayers();
    StillLayers(const StillLayers&) = delete;
    StillLayers& operator=(const StillLayers&) = delete;

    // After recording a frame of `width` x `height` pixels: compares its steps with the last frame's and decides
    // what the picture holds this frame. `whole`: the frame is drawn whole.
    void plan(const DrawList& now, const DrawList& last, int width, int height, bool whole);
    // The steps at the start of this frame's list that the picture holds or is to hold (0: none).
    size_t steps() const { return steps_; }
    // A chunk's thread: copies the picture's pixels of `clip` (whole bands) into `rows` (the frame's pixels,
    // `strideWords` to a row) if every band of it holds them; false if not (the chunk draws the still steps).
    bool restore(uint32_t* rows, int strideWords, const PixelRect& clip);
    // A chunk's thread, after drawing the still steps into `clip` of the frame: keeps those pixels.
    void keep(const uint32_t* rows, int strideWords, const PixelRect& clip);
    // After the frame's bands are drawn: a picture the frame drew without taking or keeping anything is let go.
    void endFrame(bool drew);
    // Whether a picture holds still layers, and whether its memory is still taken.
    bool held() const { return steps_ > 0; }
    bool mapped() const { return pixels_ != nullptr; }

private:
    void start(size_t steps);
    void release();
    // What drawing `steps` first steps of `list` costs against copying their pixels.
    bool pays(const DrawList& list, size_t steps) const;

    int bandRows_;
    int width_ = 0, height_ = 0;
    uint32_t* pixels_ = nullptr; // width_ x height_, rows of width_ words; taken from the system page by page
    size_t bytes_ = 0;
    size_t steps_ = 0;           // the steps it holds (0: none); never more than 0 without pixels_
    std::vector<PixelRect> kept_; // per band: the columns the picture holds (empty: none)
    std::atomic<bool> used_{false};
    size_t lastRun_ = 0;   // the still run the last frame found
    int steady_ = 0;       // frames in a row that found the same run
    int wait_ = 2;         // frames the run must stay before a picture is made; doubled after a short-lived one
    int age_ = 0;          // frames the held picture has served
    int idle_ = 0;         // frames drawn in a row without it
};

} // namespace platform
