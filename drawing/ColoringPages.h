#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "drawing/StrokeTool.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/raster/Picture.h"

class GlowCanvas;
struct CustomEvent;
namespace platform {
struct MouseEvent;
}

// The coloring pages beneath the glowing drawing: the palette, modes, the flood-filled layers, the outline
// layer and the page graphic. The shell owns it; its touches and drags come through StrokeInput.
//
// The coloring layer is a stack of full draw-area pictures, newest on top. A fill never reads what has been
// colored: it copies the unfilled page, fills the copy and stacks it; the stack is merged into one picture at a
// release once it holds 8 or more layers, and also during a drag as soon as it reaches that size, so a long drag
// never holds more than a handful of draw-area pictures.
class ColoringPages : public StrokeTool {
public:
    // Layers merged into one as soon as a drag piles up this many (the same bound the release applies).
    static constexpr int kMergeAt = 8;

    void Attach(platform::SpritePtr innerColoring, platform::SpritePtr innerColoringTemplate, platform::SpritePtr inner,
                GlowCanvas& canvas, double partInch);

    void SetColoringMode(bool coloring);
    void ButColors_MouseDown(platform::Clip& palette, platform::MouseEvent& e);
    void ButColorsChange_MouseDown(platform::Clip& palette);
    void EventLoadColoringPage(CustomEvent& e);
    // Shows `page` (1 is the blank page) unfilled, its art drawn anti-aliased or not; by default as the stage's
    // quality draws art now.
    void LoadPage(int page, std::optional<bool> antialias = std::nullopt);
    void ColoringFloodFill(double x, double y, uint32_t color);
    void FlattenColoring();
    // Back to the unfilled page (clearing the page); the outline layer stays and nothing is merged.
    void ResetToUnfilledPage();
    // The coloring layer as it shows now, in one picture of the draw area's size.
    platform::PicturePtr ColoredPicture() const;
    // The coloring layer shows `colored` (a picture ColoredPicture() gave) as its one layer.
    void ShowColored(platform::PicturePtr colored);

    // A touch on the coloring layer, in draw-area coordinates: the press fills where it lands, the drag fills at
    // every third move that has gone further than PartInch, the release merges the layers.
    bool Press(StrokeAnchor& anchor, double x, double y) override;
    void Move(StrokeAnchor& anchor, double x, double y) override;
    void Release(StrokeAnchor& anchor) override;

    uint32_t ColoringSelectedColor = 0;
    double countFrames = 0;
    double PartInch = 0;
    platform::ClipPtr book;
    platform::PicturePtr InnerColoringSource;
    // The page shown and how its art was drawn, the mode (absent before the first choice), whether anything has been
    // filled since the page was loaded or reset, and a count that rises with every change of the coloring layer.
    int Page = 1;
    bool PageAntialias = true;
    std::optional<bool> ColoringMode;
    bool Filled = false;
    uint64_t Changes = 0;

private:
    void backgroundFill();
    platform::SpritePtr innerColoring_, template_, inner_;
    GlowCanvas* canvas_ = nullptr;
};
