#pragma once
#include <vector>

#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"

namespace platform {
class Stage;
}

namespace startup {

// Where everything of the main screen stands: the layout values, the display layers and the menu, in proportions
// of the stage (W and H from the global settings). It only builds and places; the shell gives the objects their
// listeners. Objects carry the names the headless tree and tests find them by.
class ShellLayout {
public:
    // ButtonSize, ButtonGap, ButtonStartX, StartYOfGame, DrawAreaWidth and DrawAreaHeight into the global settings,
    // from the stage size, the screen's dots per inch and the ad height. Returns the drag threshold of coloring
    // (PartInch), one fifteenth of an inch in whole pixels.
    static double ComputeValues(double dpi, double adHeight);

    // Bottom to top: the black background, MainHolder with MainPlay, the banner cover.
    void AddLayers(platform::Stage& stage);
    // Into MainPlay, bottom to top: the canvas background, the coloring layer, the outline layer (which takes no
    // input) and the drawing layer, with a transparent fill over the draw area so that presses anywhere reach it.
    void AddCanvasLayers();
    // The three menu rows at the bottom of the screen, into MainPlay: palette, palette switch and coloring-page
    // button; brush icons 1 to 9; icons 10 to 17 and the music button. Every button acts as a whole.
    void AddMenu();
    // The picture tools, in their own layer right above the banner cover (hidden, as MainPlay, until the brush
    // pictures are loaded): undo and redo at the left, save and the gallery at the right. Without an ad network
    // they stand in the strip above the canvas, which the banner would use, a little larger than the menu's
    // buttons; with one, where the banner may show, they lie at the menu's size in a column down the canvas's right
    // edge.
    void AddPictureTools(platform::Stage& stage, bool bannerPossible);

    platform::ClipPtr BackgroundBlack;
    platform::ContainerPtr MainHolder;
    platform::SpritePtr MainPlay;
    platform::SpritePtr BannerCover;
    platform::ClipPtr InnerBackGround;
    platform::SpritePtr InnerColoring, InnerColoringTemplate, Inner;
    platform::ClipPtr ButColors, ButColorsChange, ButColoringPage, music;
    std::vector<platform::ClipPtr> EffectIcons;
    // Absent with the PictureTools setting off. Undo and redo show look 2, dimmed, when they cannot act.
    platform::SpritePtr PictureTools;
    platform::ClipPtr ButUndo, ButRedo, ButSave, ButGallery;
};

} // namespace startup
