#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "drawing/PictureModel.h"

// The picture on the canvas as a whole, over the two tools that edit it: what it is now (as a model), making a
// model the canvas (the kept picture at the start, a saved picture reopened), and the steps back and forth. Every
// stroke, fill touch, clear and page change is one step; the brush, colour and mode are the child's tools and stay
// as they are when a step is undone. Steps share what they did not change (a stroke's step shares the fills, a
// fill's step the elements), so a hundred steps of a full canvas cost a few megabytes.
class PictureEditor {
public:
    // Steps that can be undone, at least.
    static constexpr size_t kSteps = 100;

    PictureEditor(GlowCanvas& canvas, ColoringPages& coloring);

    // What is on the canvas now: the elements with the frames they show, the coloring layer's pixels with its fills.
    PictureModel Capture() const;
    std::vector<uint8_t> Encode() const;

    // `model` as it shows on a draw area of w x h: elements in proportion, fills touched at the same places of the
    // page (fills kept as pixels only are found as touches first). The same model when the size is its own.
    static PictureModel Resized(const PictureModel& model, double w, double h);

    // Makes `model` (of this draw area's size) the canvas: first its page, fills, mode, brush and colour, then, once
    // the brushes are there, its elements (placed through the cell limits, paused).
    void ApplyPage(const PictureModel& model);
    // `resized`: the model was made on a screen of another size; what the cell limits have no room for here is held
    // back, not dropped.
    void ApplyElements(const PictureModel& model, bool resized = false);
    // Starts the elements together (the kept picture's, once the app is in front).
    void ResumeElements() { canvas_.ResumeEffects(); }
    // A saved picture made the canvas, of any size, as one step (the picture before it is a step back). False, and
    // nothing changes, for bytes that are not a picture.
    bool Open(std::span<const uint8_t> bytes);

    // A step has ended (a stroke, a fill touch, a clear, a page change): what changed since the last is one step.
    void Commit();
    // Forgets every step: what shows now is where undo stops.
    void ResetHistory();
    bool Undo();
    bool Redo();
    bool CanUndo() const { return at_ > 0; }
    bool CanRedo() const { return at_ + 1 < states_.size(); }
    size_t Steps() const { return states_.size() - 1; }
    // What the steps hold in memory, each shared part counted once (elements, fills, coloring layers' pixels).
    size_t HistoryBytes() const;

    // Undo or redo may have become possible or impossible.
    std::function<void()> HistoryChanged;
    // Undo, redo or an open changed the picture.
    std::function<void()> Changed;

private:
    struct State {
        std::shared_ptr<const GlowCanvas::Items> elements;
        std::shared_ptr<const GlowCanvas::HeldBack> heldBack;
        std::shared_ptr<const ColoringPages::FillState> fills;
        int page = 1;
        bool pageAntialias = true;
        bool operator==(const State&) const = default;
    };
    State now() const;
    void show(const State& state);
    void dropFarPixels();

    GlowCanvas& canvas_;
    ColoringPages& coloring_;
    std::vector<State> states_;
    size_t at_ = 0;
};
