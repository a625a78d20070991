#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

class Picture;
class StillLayers;
struct PictureSlot;

// A rectangle of whole pixels: columns [x0, x1), rows [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    PixelRect intersected(const PixelRect& o) const {
        const PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        return r.empty() ? PixelRect{} : r;
    }
    // The smallest rectangle holding both (an empty one adds nothing).
    PixelRect united(const PixelRect& o) const {
        if (o.empty()) return *this;
        if (empty()) return o;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool contains(const PixelRect& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
    bool operator==(const PixelRect&) const = default;
    // The whole pixels that the rectangle `r` touches, with `margin` pixels more on every side.
    static PixelRect around(const Rect& r, int margin);
};

// One step of a drawing pass, recorded while the tree is walked and carried out later.
struct DrawOp {
    enum class Kind : uint8_t { Composite, Paint, Fill };
    Kind kind = Kind::Composite;
    bool opaque = false; // Composite: every pixel of its rectangle becomes an opaque pixel of the picture
    bool smooth = false; // Paint: bilinear filtering
    int x = 0, y = 0;    // Composite: where the picture's top-left pixel goes
    double alpha = 1;
    const Picture* picture = nullptr;                     // Composite, Paint
    const PictureSlot* slot = nullptr; // Composite, Paint: the slot the picture was shown from (Recorder::compositeFromSlot)
    const std::vector<Graphics::Fill>* fills = nullptr; // Fill
    Matrix m;                                           // Paint, Fill
    PixelRect bounds;                                   // every pixel the step may change
    uint64_t node = 0;                                  // the stable id of the display object that drew it
    uint64_t signature = 0;                             // changes whenever what the step draws changes
    uint64_t version = 0;                               // Composite, Paint: the picture's (the source's), when recorded
    int keep = -1;                                      // the picture's place in the list's `keep` (-1: none)
    // Composite of a held copy scaled to the frame's scale (Recorder::compositeScaled): the picture it was scaled
    // from, whose version `version` is; the step is taken again while that holds.
    const Picture* source = nullptr;
};

// A pass's steps, in order. Like a vector of them, but it keeps its room from pass to pass and can grow by a run
// of steps left to be written afterwards: the threads that recorded a big container's children in chunks copy
// them into their place at once, instead of the renderer's thread first building every one of them alone.
class DrawSteps {
public:
    DrawSteps() = default;
    DrawSteps(const DrawSteps& o) { *this = o; }
    DrawSteps(DrawSteps&& o) noexcept { swap(o); }
    DrawSteps& operator=(const DrawSteps& o);
    DrawSteps& operator=(DrawSteps&& o) noexcept {
        swap(o);
        return *this;
    }
    ~DrawSteps();

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    DrawOp& operator[](size_t i) { return data_[i]; }
    const DrawOp& operator[](size_t i) const { return data_[i]; }
    DrawOp* begin() { return data_; }
    DrawOp* end() { return data_ + size_; }
    const DrawOp* begin() const { return data_; }
    const DrawOp* end() const { return data_ + size_; }
    DrawOp& back() { return data_[size_ - 1]; }
    void push_back(const DrawOp& op) {
        if (size_ == capacity_) reserve(capacity_ ? 2 * capacity_ : 64);
        data_[size_++] = op;
    }
    void clear() { size_ = 0; }
    // Fewer steps (the last ones go), or more, each a default step.
    void resize(size_t n);
    // `n` steps more, at the end, whose every field the caller writes before anything reads them; returns the
    // first of them.
    DrawOp* grow(size_t n);

private:
    void reserve(size_t n);
    void swap(DrawSteps& o) noexcept;
    DrawOp* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
};

// The steps of one pass, with the pictures made for it that must live until they are carried out.
struct DrawList {
    DrawSteps ops;
    std::vector<std::shared_ptr<const Picture>> keep;
    void clear() {
        ops.clear();
        keep.clear();
    }
};

// Every step of `list`, in order.
std::vector<int> allSteps(const DrawList& list);

// Mixes a value into a signature.
inline uint64_t mixSignature(uint64_t h, uint64_t v) {
    uint64_t z = h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t signatureOf(double v);
uint64_t signatureOf(const Matrix& m);

// Carries out the steps `which` of `list` (in that order) into `target`, inside `clip` only. The clip's rows are
// drawn as one band of their own, so bands with different rows can be drawn on different threads at once, and
// every pixel comes out as a pass over the whole target would draw it. `whole`: the pass is one band over the whole
// target (a picture drawn into a picture), and transformed pictures are painted by cairo, as they always were.
// `clear`: the premultiplied value the clip is filled with first (none: drawn over what is there). `still`: the
// frame's still layers, which hold the pixels of the list's first steps (drawn over `clear`).
void executeBand(const DrawList& list, const std::vector<int>& which, Picture& target, PixelRect clip,
                 std::optional<uint32_t> clear, bool whole = false, StillLayers* still = nullptr);
// Whether `op` sets every pixel of `area` to an opaque value of its own, whatever lies beneath.
bool hidesBeneath(const DrawOp& op, const PixelRect& area);

} // namespace platform
