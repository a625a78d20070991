#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/PictureModel.h"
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
    void ColoringFloodFill(double x, double y, uint32_t color, bool drag = false);
    void FlattenColoring();
    // Back to the unfilled page (clearing the page); the outline layer stays and nothing is merged.
    void ResetToUnfilledPage();
    // The coloring layer as it shows now, in one picture of the draw area's size.
    platform::PicturePtr ColoredPicture() const;

    // What the child filled on the page shown: the fills in order over fills kept as pixels only, and the layer as it
    // showed for them when known. Shared, and the same until the next change.
    struct FillState {
        std::vector<PictureModel::Fill> fills;
        platform::PicturePtr base;
        mutable platform::PicturePtr pixels; // the coloring layer for them, kept while it is near at hand
    };
    std::shared_ptr<const FillState> Fills() const;
    // The coloring layer shows `state` of the page shown (one that Fills() gave, or fills of a picture at this draw
    // area's size): its pixels when known, else made again from the unfilled page.
    void ShowFills(const std::shared_ptr<const FillState>& state);
    // The coloring layer for `state` on the page shown, made from the page as it was loaded.
    platform::PicturePtr Replayed(const FillState& state) const;

    // Where page `page` lies in a draw area of w x h: its scale and its top left corner.
    struct Fit {
        double scale = 1, x = 0, y = 0;
    };
    static Fit PageFit(int page, double w, double h);
    // The unfilled page (its outlines over transparent white) and the page as it shows when loaded (with its
    // background), drawn for a draw area of w x h.
    struct PageArt {
        platform::PicturePtr source, loaded;
    };
    static PageArt DrawPage(int page, bool antialias, double w, double h);
    // The fills that make `layer` (a coloring layer of `art`'s page and size) out of the page as loaded: one touch
    // for every area of one colour that differs from it.
    static std::vector<PictureModel::Fill> FillsOf(const platform::Picture& layer, const PageArt& art);

    // A touch on the coloring layer, in draw-area coordinates: the press fills where it lands, the drag fills at
    // every third move that has gone further than PartInch, the release merges the layers.
    bool Press(StrokeAnchor& anchor, double x, double y) override;
    void Move(StrokeAnchor& anchor, double x, double y) override;
    void Release(StrokeAnchor& anchor) override;

    uint32_t ColoringSelectedColor = 0;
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
    void fillChanged();
    static void fitBook(platform::Clip& book, double w, double h);
    static PageArt drawPage(platform::Clip& book, bool antialias, double w, double h);
    std::vector<PictureModel::Fill> fills_;
    platform::PicturePtr base_, loaded_;
    mutable std::shared_ptr<const FillState> fillState_;
    platform::SpritePtr innerColoring_, template_, inner_;
    GlowCanvas* canvas_ = nullptr;
};
