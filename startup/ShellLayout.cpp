/*
 * Works out the measures of the main screen from the stage size and builds its display objects at
 * the resulting places. ComputeValues has to run first, because the other methods read the button
 * size, the gap, the top of the canvas and the draw area from the global settings. AddLayers comes
 * next: the canvas layers and the menu go into the MainPlay it creates, and the picture tools find
 * their depth through its BannerCover. MainPlay and PictureTools are left hidden for the caller to
 * show.
 */
#include "startup/ShellLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GlobalVarContainer.h"
#include "platform/display/Stage.h"

using GV = GlobalVarContainer;

namespace startup {

namespace {
constexpr int kEffectIcons = 17;
// The remaining eight icons go to row 3, where the music button follows them.
constexpr int kIconsInRow2 = 9;

// A button of the menu: an editor graphic that takes presses as a whole.
platform::ClipPtr button(const char* graphic, const char* name, int look = 0) {
    auto b = platform::Clip::create(graphic);
    b->setName(name);
    // Looks count from 1; with the default 0 the clip stays as it was created.
    if (look > 0) b->gotoAndStop(look);
    b->setMouseChildren(false);
    return b;
}

// Scaled to `height` with its proportions kept.
void scaleToHeight(platform::Clip& clip, double height) {
    // A clip without a natural height counts as 1 high, so the division below cannot be by zero.
    const double nh = clip.naturalHeight() > 0 ? clip.naturalHeight() : 1;
    clip.setScale(height / nh);
}
} // namespace

double ShellLayout::ComputeValues(double dpi, double adHeight) {
    const double W = GV::_stageWidth, H = GV::_stageHeight;
    // A ninth of the width, but at most one inch: a width of 1080 gives 120 at 320 dpi and 100 at
    // 100 dpi.
    GV::ButtonSize = std::min(W / 9, dpi);
    GV::ButtonGap = 0.15 * GV::ButtonSize;
    GV::ButtonStartX = 0.15 * GV::ButtonSize;
    GV::StartYOfGame = 1.3 * adHeight;
    GV::DrawAreaWidth = W;
    // What is left between the banner strip and the menu, less two percent. With a stage of 1080
    // by 1920, buttons of 120, a gap of 18 and a strip of 130, this is 0.98 * 1412 = 1383.76; the
    // canvas ends near 1514, above menu row 1 at 1542.
    GV::DrawAreaHeight = 0.98 * (H - 3 * GV::ButtonSize - GV::ButtonGap - GV::StartYOfGame);
    return std::round(dpi / 15);
}

void ShellLayout::AddLayers(platform::Stage& stage) {
    const double W = GV::_stageWidth, H = GV::_stageHeight, S = GV::StartYOfGame;
    BackgroundBlack = platform::Clip::create("ClassBackgroundBlack");
    BackgroundBlack->setName("BackgroundBlack");
    BackgroundBlack->setWidth(W + 4);
    BackgroundBlack->setHeight(H);
    stage.addChild(BackgroundBlack);

    MainHolder = std::make_shared<platform::Container>();
    MainHolder->setName("MainHolder");
    MainPlay = std::make_shared<platform::Sprite>();
    MainPlay->setName("MainPlay");
    MainHolder->addChild(MainPlay);
    stage.addChild(MainHolder);

    // The banner itself is drawn over the whole display; this veils the strip it lies on.
    BannerCover = std::make_shared<platform::Sprite>();
    BannerCover->setName("BannerCover");
    BannerCover->graphics().beginFill(0x2E2E2E, 0.7);
    // Ends at S, exactly where the canvas begins.
    BannerCover->graphics().drawRect(0, 0, W + 4, S);
    BannerCover->graphicsChanged();
    stage.addChild(BannerCover);
}

void ShellLayout::AddCanvasLayers() {
    const double S = GV::StartYOfGame;
    InnerBackGround = platform::Clip::create("ClassBackground");
    InnerBackGround->setName("InnerBackGround");
    InnerBackGround->setWidth(GV::DrawAreaWidth);
    InnerBackGround->setHeight(GV::DrawAreaHeight);
    InnerBackGround->setPosition(0, S);
    InnerColoring = std::make_shared<platform::Sprite>();
    InnerColoring->setName("InnerColoring");
    InnerColoringTemplate = std::make_shared<platform::Sprite>();
    InnerColoringTemplate->setName("InnerColoringTemplate");
    InnerColoringTemplate->setMouseEnabled(false);
    InnerColoringTemplate->setMouseChildren(false);
    Inner = std::make_shared<platform::Sprite>();
    Inner->setName("Inner");

    MainPlay->addChild(InnerBackGround);
    MainPlay->addChild(InnerColoring);
    MainPlay->addChild(InnerColoringTemplate);
    Inner->graphics().beginFill(0x000000, 0);
    Inner->graphics().drawRect(0, 0, GV::DrawAreaWidth, GV::DrawAreaHeight);
    Inner->graphicsChanged();
    // Added last, so it lies above the other canvas layers and meets presses first.
    MainPlay->addChild(Inner);
    // The draw area's own coordinates run from (0, 0) on all three layers.
    for (auto& layer : {platform::DisplayObjectPtr(InnerColoring), platform::DisplayObjectPtr(InnerColoringTemplate),
                        platform::DisplayObjectPtr(Inner)})
        layer->setPosition(0, S);
}

void ShellLayout::AddMenu() {
    const double W = GV::_stageWidth, H = GV::_stageHeight;
    const double B = GV::ButtonSize, G = GV::ButtonGap;
    // Row 1 at y1, row 2 right below it, row 3 at the bottom: the gap G lies between rows 2 and 3.
    const double y1 = H - 3 * B - G;

    ButColors = button("ClassColorPicker", "ButColors", 1);
    ButColors->setHeight(B);
    // Leaves room for a gap on either side of the palette and two buttons. At width 1080 with
    // buttons of 120 and a gap of 18 it is 804 wide and ends at 822; the switch follows at 840 and
    // the page button at 960, ending at the stage edge.
    ButColors->setWidth(W - 2 * G - 2 * B);
    ButColors->setPosition(G, y1);
    MainPlay->addChild(ButColors);

    ButColorsChange = button("ClassButColorWheel", "ButColorsChange");
    ButColorsChange->setWidth(B);
    ButColorsChange->setHeight(B);
    // Reads the palette's position and width back, so both must be set before this.
    ButColorsChange->setPosition(ButColors->x() + ButColors->width() + G, y1);
    MainPlay->addChild(ButColorsChange);

    ButColoringPage = button("ClassMenuColoringPage", "ButColoringPage");
    ButColoringPage->setWidth(B);
    ButColoringPage->setHeight(B);
    ButColoringPage->setPosition(ButColorsChange->x() + B, y1);
    MainPlay->addChild(ButColoringPage);

    // Icon i shows look i: 1 to 9 in row 2, 10 to 17 in row 3, each as wide as its proportions make it.
    double x = 0, y = y1 + B;
    // Filled in order from empty, so look i is found at index i - 1.
    EffectIcons.clear();
    for (int i = 1; i <= kEffectIcons; ++i) {
        auto icon = button("ClassEffectIcon", ("EffectIcon" + std::to_string(i)).c_str(), i);
        // Must come before the width is read below, since the next icon starts where the scaled
        // one ends.
        scaleToHeight(*icon, B);
        // Icon 10 starts again at the left edge. Row 3 is measured from the bottom, which leaves
        // the gap above it.
        if (i == kIconsInRow2 + 1) {
            x = 0;
            y = H - B;
        }
        icon->setPosition(x, y);
        x += icon->width();
        MainPlay->addChild(icon);
        EffectIcons.push_back(icon);
    }
    music = button("ClassButSound", "music", 1);
    scaleToHeight(*music, B);
    // x still holds the end of icon 17.
    music->setPosition(x, H - B);
    MainPlay->addChild(music);

    // Hidden, MainPlay neither shows nor takes input until the brush pictures are loaded.
    MainPlay->setVisible(false);
}

void ShellLayout::AddPictureTools(platform::Stage& stage, bool bannerPossible) {
    const double W = GV::_stageWidth, S = GV::StartYOfGame;
    const double B = GV::ButtonSize, G = GV::ButtonGap;
    // In the strip the size is limited by the strip's height: with buttons of 120, a strip of 130
    // gives 104 and one of 200 gives 144.
    const double size = bannerPossible ? B : std::floor(std::min(0.8 * S, 1.2 * B));
    PictureTools = std::make_shared<platform::Sprite>();
    PictureTools->setName("PictureTools");
    PictureTools->setVisible(false);
    // Inserted by index, not appended, so that objects already lying above the banner cover stay
    // above the tools. The cover must be on the stage by now.
    stage.addChildAt(PictureTools, stage.getChildIndex(BannerCover) + 1);
    auto place = [&](platform::ClipPtr& slot, const char* graphic, const char* name, double x, double y) {
        slot = button(graphic, name, 1);
        slot->setWidth(size);
        slot->setHeight(size);
        slot->setPosition(x, y);
        PictureTools->addChild(slot);
    };
    if (bannerPossible) {
        // A column down the canvas's right edge, from its top: it covers the least of the picture.
        const double x = std::round(W - G - size), y = std::round(S + G), step = size + G;
        // With width 1080, a strip of 130, buttons of 120 and a gap of 18, the column stands at x
        // 942 with tops at 148, 286, 424 and 562.
        place(ButUndo, "ClassButUndo", "ButUndo", x, y);
        place(ButRedo, "ClassButRedo", "ButRedo", x, y + step);
        place(ButSave, "ClassButSave", "ButSave", x, y + 2 * step);
        place(ButGallery, "ClassButGallery", "ButGallery", x, y + 3 * step);
        return;
    }
    // Centred in the strip: a strip of 130 and a size of 104 give y 13 and a gap of 26. At width
    // 1080 with G at 18, the tools then stand at x 18, 148, 828 and 958.
    const double y = std::round((S - size) / 2), gap = std::round(0.25 * size);
    const double left = std::round(G), right = std::round(W - G - size);
    place(ButUndo, "ClassButUndo", "ButUndo", left, y);
    place(ButRedo, "ClassButRedo", "ButRedo", left + size + gap, y);
    place(ButSave, "ClassButSave", "ButSave", right - size - gap, y);
    place(ButGallery, "ClassButGallery", "ButGallery", right, y);
}

} // namespace startup
