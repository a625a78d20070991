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
class ColoringPages {
public:
    void Attach(platform::SpritePtr innerColoring, platform::SpritePtr innerColoringTemplate, platform::SpritePtr inner,
                GlowCanvas& canvas, double partInch);

    void SetColoringMode(bool coloring);
    void ButColors_MouseDown(platform::Clip& palette, platform::MouseEvent& e);
    void ButColorsChange_MouseDown(platform::Clip& palette);
    void EventLoadColoringPage(CustomEvent& e);
    void ColoringFloodFill(double x, double y, uint32_t color);
    void FlattenColoring();
    // Back to the unfilled page (clearing the page).
    void ResetToUnfilledPage();

    uint32_t ColoringSelectedColor = 0;
    double countFrames = 0;
    double PartInch = 0;
    platform::ClipPtr book;
    platform::PicturePtr InnerColoringSource;

private:
    void backgroundFill();
    platform::SpritePtr innerColoring_, template_, inner_;
    GlowCanvas* canvas_ = nullptr;
    platform::Connections connections_;
};
