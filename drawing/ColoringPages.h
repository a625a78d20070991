#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/EventDispatcher.h"
#include "platform/raster/Picture.h"

class GlowCanvas;
struct CustomEvent;
namespace platform {
struct MouseEvent;
}

// The coloring pages beneath the glowing drawing: the palette, modes, the flood-filled layers, the outline
// layer and the page graphic. The shell owns it.
//
// The coloring layer is a stack of full draw-area pictures, newest on top. A fill never reads what has been
// colored: it copies the unfilled page, fills the copy and stacks it; the stack is merged into one picture at a
// release once it holds 8 or more layers, and also during a drag as soon as it reaches that size, so a long drag
// never holds more than a handful of draw-area pictures.
class ColoringPages {
public:
    // Layers merged into one as soon as a drag piles up this many (the same bound the release applies).
    static constexpr int kMergeAt = 8;

    void Attach(platform::SpritePtr innerColoring, platform::SpritePtr innerColoringTemplate, platform::SpritePtr inner,
                GlowCanvas& canvas, double partInch);

    void SetColoringMode(bool coloring);
    void ButColors_MouseDown(platform::Clip& palette, platform::MouseEvent& e);
    void ButColorsChange_MouseDown(platform::Clip& palette);
    void EventLoadColoringPage(CustomEvent& e);
    void ColoringFloodFill(double x, double y, uint32_t color);
    void FlattenColoring();
    // Back to the unfilled page (clearing the page); the outline layer stays and nothing is merged.
    void ResetToUnfilledPage();

    // Handlers of the coloring layer: press, pointer move while pressed, release (inside or outside).
    void MouseDownColoring(platform::MouseEvent& e);
    void MouseDown_EnterFrameColoring(platform::MouseEvent& e);
    void MouseUpColoring();

    bool dragging() const { return dragging_; }

    uint32_t ColoringSelectedColor = 0;
    double countFrames = 0;
    double PartInch = 0;
    platform::ClipPtr book;
    platform::PicturePtr InnerColoringSource;

private:
    void backgroundFill();
    bool insideDrawArea(double x, double y) const;
    void listenForPress();
    platform::SpritePtr innerColoring_, template_, inner_;
    GlowCanvas* canvas_ = nullptr;
    bool dragging_ = false;
    platform::ScopedConnection press_, move_, up_, upOutside_;
};
