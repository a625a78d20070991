// Coloring pages: loading a page, touches and drags on the coloring layer, the palette and the modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "drawing/CanvasLayers_test.h"
#include "drawing/ClassElement.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "drawing/StrokeInput.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Renderer.h"
#include "platform/testing/TestRuntime.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;
using platform::Picture;

namespace {

constexpr double kTop = 100; // where the layers sit on the stage, as below the banner

// The three layers as the shell lays them out, on a 1080x1920 stage at low quality (the quality of a run once
// brushes animate), with a draw area of 1080x1320.
class ColoringFixture : public ::testing::Test {
protected:
    // The globals are static and outlive a test case, so each case sets them again. The low
    // quality has to be in place before a page is loaded, because a load that isn't told how to
    // draw the art follows the stage's quality at that moment.
    void SetUp() override {
        GV::DrawAreaWidth = 1080;
        GV::DrawAreaHeight = 1320;
        GV::_stageWidth = 1080;
        GV::_stageHeight = 1920;
        rt.stage().setQuality("low");
        layers.Build(rt.stage(), kTop, canvas, pages, strokes);
        coloring = layers.coloring;
        outline = layers.outline;
        inner = layers.inner;
    }

    // Goes through the event handler rather than calling LoadPage, so the tests take the page
    // number from the event as well.
    void load(int page) {
        CustomEvent e(CustomEvent::LOAD_FILE);
        e.ColoringPageNumber = page;
        pages.EventLoadColoringPage(e);
    }

    // What the coloring layer shows, in its own coordinates.
    std::shared_ptr<Picture> shown() {
        // Draws the whole stack with an identity matrix, so kTop plays no part here: pixel (x, y)
        // of the result is the draw-area point (x, y), whichever layer supplies it.
        auto p = Picture::create(1080, 1320);
        platform::Renderer::drawInto(*p, *coloring, platform::Matrix{}, true, true);
        return p;
    }

    // Press, optional moves and release, in layer coordinates, through the stage as a finger would.
    void touch(double x, double y) {
        // With no move in between, only the press can fill; the release can only merge. Tests that
        // need a drag send the pointer events themselves.
        rt.stage().pointerDown(x, y + kTop);
        rt.stage().pointerUp(x, y + kTop);
    }

    // A transparent pixel of the unfilled page that is not in the background region: inside a closed area.
    std::pair<int, int> insidePoint(int skip = 0) {
        // Floods the background of a copy from the corner with opaque black, so a pixel that is
        // still 0 must be enclosed by lines. The scan looks at every seventh pixel both ways and
        // can miss a very small area. `skip` counts down on enclosed hits only: with 2, the hits
        // test 2, 1 and 0, and the third is returned. A larger skip gives another point, not
        // necessarily one in another area.
        auto marked = pages.InnerColoringSource->clone();
        marked->floodFill(1, 1, 0xFF000000);
        for (int y = 0; y < marked->height(); y += 7)
            for (int x = 0; x < marked->width(); x += 7)
                if (marked->getPixel32(x, y) == 0 && skip-- <= 0) return {x, y};
        // No enclosed pixel on the grid. Callers check for a negative coordinate before they use
        // the point.
        return {-1, -1};
    }

    // The pixels of the unfilled page connected to (x, y) with its exact value.
    std::shared_ptr<Picture> regionOf(int x, int y) {
        // Works on a copy, so the page the fills start from stays as it is. The magenta is only a
        // marker for countValue, and the count is right as long as the page has no pixel of that
        // value itself.
        auto r = pages.InnerColoringSource->clone();
        r->floodFill(x, y, 0xFFFF00FF);
        return r;
    }

    // Members are destroyed in reverse order, so the runtime must stay first to outlive the
    // layers, canvas and pages. `strokes` must stay below `canvas`, which it is constructed with.
    platform::testing::TestRuntime rt;
    drawing_test::CanvasLayers layers;
    platform::SpritePtr coloring, outline, inner;
    GlowCanvas canvas;
    ColoringPages pages;
    StrokeInput strokes{canvas};
};

int64_t countValue(const Picture& p, uint32_t argb) {
    int64_t n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) n += p.getPixel32(x, y) == argb;
    return n;
}

} // namespace

TEST_F(ColoringFixture, BlankPageIsOneBlackAreaThatATouchFillsWhole) {
    load(1);
    EXPECT_FALSE(pages.book->visible());
    EXPECT_EQ(coloring->numChildren(), 1) << "rectangle, graphic and eight fills merged into one picture";
    EXPECT_EQ(outline->numChildren(), 1);
    // All 1,425,600 pixels are compared by exact value, so a single transparent or blended pixel
    // fails the test.
    EXPECT_EQ(countValue(*shown(), 0xFF000000), 1080 * 1320);

    pages.ColoringSelectedColor = 0xFF22AA44;
    pages.SetColoringMode(true);
    touch(700, 1000);
    EXPECT_EQ(countValue(*shown(), 0xFF22AA44), 1080 * 1320);
}

TEST_F(ColoringFixture, LineArtPageTouchColoursOneClosedAreaAndASecondTouchCoversIt) {
    load(2);
    EXPECT_TRUE(pages.book->visible());
    EXPECT_EQ(pages.book->currentFrame(), 2);
    EXPECT_EQ(coloring->numChildren(), 1);
    auto before = shown();
    EXPECT_EQ(before->getPixel32(1, 1), 0xFF000000u) << "the region around the drawing is black";

    auto [x, y] = insidePoint();
    ASSERT_GE(x, 0) << "the page has a closed area";
    EXPECT_EQ(before->getPixel32(x, y), 0u) << "closed areas stay transparent over the canvas background";
    // Measured on the unfilled page, since that is what each fill floods. The same number
    // therefore holds for the first touch and for the second one on top of it.
    const int64_t area = countValue(*regionOf(x, y), 0xFFFF00FF);

    pages.SetColoringMode(true);
    pages.ColoringSelectedColor = 0xFFFF8800;
    touch(x, y);
    auto after = shown();
    EXPECT_EQ(countValue(*after, 0xFFFF8800), area);
    EXPECT_EQ(countValue(*after, 0xFF000000), countValue(*before, 0xFF000000)) << "the background is untouched";

    pages.ColoringSelectedColor = 0xFF0044FF;
    // The second fill starts from the unfilled page again, so the orange beneath can't limit it.
    // It covers the same pixels exactly, which is why no orange is left below.
    touch(x, y);
    after = shown();
    EXPECT_EQ(countValue(*after, 0xFF0044FF), area);
    EXPECT_EQ(countValue(*after, 0xFFFF8800), 0);
}

TEST_F(ColoringFixture, TouchingTheBackgroundColoursTheWholeBackgroundRegion) {
    load(5);
    const int64_t background = countValue(*shown(), 0xFF000000);
    pages.SetColoringMode(true);
    pages.ColoringSelectedColor = 0xFF6633CC;
    // A point near the lower left, far from the corner used elsewhere. The two counts together
    // demand that all the black showing is one connected region.
    touch(3, 1300);
    auto after = shown();
    EXPECT_EQ(countValue(*after, 0xFF6633CC), background);
    EXPECT_EQ(countValue(*after, 0xFF000000), 0);
}

TEST_F(ColoringFixture, LowQualityPagesHaveNoHalfCoveredPixelsSoFillsMeetTheirLines) {
    // Every page at the size of a 1080x1920 screen: each pixel is either a line (opaque) or an area
    // (transparent), so a fill reaches the lines with no fringe left between them.
    const int looks = pages.book->totalFrames();
    ASSERT_GE(looks, 24);
    // Starts at 2 because page 1 is blank and would fail the check for lines. The page number is
    // also the frame of the book.
    for (int page = 2; page <= looks; ++page) {
        load(page);
        const auto& src = *pages.InnerColoringSource;
        int64_t partial = 0, opaque = 0;
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                // The stride is in bytes and the pixels are 32-bit words, hence the division by 4.
                // The top byte is the alpha.
                const uint32_t a = src.data()[y * src.stride() / 4 + x] >> 24;
                partial += a != 0 && a != 255;
                opaque += a == 255;
            }
        EXPECT_EQ(partial, 0) << "page " << page;
        EXPECT_GT(opaque, 1000) << "page " << page << " has lines";
    }
}

TEST_F(ColoringFixture, TouchOnALineRecoloursThatLineOnlyAndTheOutlineStillShowsIt) {
    load(2);
    const auto& src = *pages.InnerColoringSource;
    int lx = -1, ly = -1;
    // Finds the first opaque pixel in row order. The inner break leaves only one loop, so the
    // outer condition on lx ends the search.
    for (int y = 0; y < src.height() && lx < 0; ++y)
        for (int x = 0; x < src.width(); ++x)
            if (src.getPixel32(x, y) >> 24 == 255) {
                lx = x;
                ly = y;
                break;
            }
    ASSERT_GE(lx, 0);
    const uint32_t lineColour = src.getPixel32(lx, ly);
    // The flood follows one exact value, so this counts the connected pixels of that colour, not
    // everything drawn on the page.
    const int64_t line = countValue(*regionOf(lx, ly), 0xFFFF00FF);
    pages.ColoringFloodFill(lx, ly, 0xFF00FFFF);
    EXPECT_EQ(countValue(*shown(), 0xFF00FFFF), line);
    auto top = std::dynamic_pointer_cast<platform::Bitmap>(outline->getChildAt(0));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->picture()->getPixel32(lx, ly), lineColour);
    ASSERT_EQ(top->filters().size(), 1u);
    const auto& g = top->filters()[0];
    EXPECT_TRUE(g.color == 0 && g.alpha == 1 && g.blurX == 3 && g.blurY == 3 && g.strength == 2 && g.quality == 1 &&
                !g.inner && !g.knockout);
}

TEST_F(ColoringFixture, SeedOutsideOrNotANumberAddsAnUnfilledLayer) {
    load(3);
    // 1080 is the first column past the right edge, as the last is 1079. -0.5 matters because
    // cutting off its fraction would give column 0 and fill from a valid seed.
    for (double x : {-0.5, -10.0, 1080.0, std::nan("")}) {
        const int before = coloring->numChildren();
        pages.ColoringFloodFill(x, 10, 0xFFFF0000);
        ASSERT_EQ(coloring->numChildren(), before + 1);
        // The old child count is the index of the new top layer, which the assertion before it
        // guarantees to exist.
        auto layer = std::dynamic_pointer_cast<platform::Bitmap>(coloring->getChildAt(before));
        EXPECT_EQ(std::memcmp(layer->picture()->data(), pages.InnerColoringSource->data(),
                              static_cast<size_t>(layer->picture()->stride()) * layer->picture()->height()),
                  0)
            << x;
    }
}

TEST_F(ColoringFixture, PressesOutsideTheDrawAreaAreIgnored) {
    load(1);
    pages.SetColoringMode(true);
    // The fill has alpha 0, so it changes nothing on screen. It lets these presses arrive at the
    // layer, so that the refusal itself is tested and not a plain miss.
    coloring->graphics().beginFill(0, 0);
    coloring->graphics().drawRect(-50, -50, 1200, 1500); // reachable outside the draw area too
    for (auto [x, y] : {std::pair{-1.0, 5.0}, {5.0, -1.0}, {1080.0, 5.0}, {5.0, 1320.0}}) {
        rt.stage().pointerDown(x, y + kTop);
        EXPECT_FALSE(strokes.InStroke()) << x << "," << y;
        rt.stage().pointerUp(x, y + kTop);
        EXPECT_EQ(coloring->numChildren(), 1);
    }
}

TEST_F(ColoringFixture, PaletteColourIsOpaqueSwitchesToColoringAndBrushChoiceSwitchesBack) {
    auto palette = platform::Clip::create("ClassColorPicker");
    ASSERT_EQ(palette->totalFrames(), 3);
    palette->setScale(1.7);
    EXPECT_TRUE(inner->mouseEnabled());

    platform::MouseEvent e("mouseDown", 0, 0);
    e.localX = 25; // in the first (red) swatch, unscaled coordinates
    e.localY = 50;
    pages.ButColors_MouseDown(*palette, e);
    EXPECT_EQ(pages.ColoringSelectedColor >> 24, 0xFFu);
    EXPECT_EQ(pages.ColoringSelectedColor, 0xFFFF2A2Au);
    EXPECT_TRUE(coloring->mouseEnabled());
    EXPECT_FALSE(inner->mouseEnabled());

    std::vector<int> looks;
    for (int i = 0; i < 4; ++i) {
        // The picker has three frames, so the third step wraps from 3 to 1, and the fourth shows
        // that stepping goes on after the wrap.
        pages.ButColorsChange_MouseDown(*palette);
        looks.push_back(palette->currentFrame());
    }
    EXPECT_EQ(looks, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(pages.ColoringSelectedColor, 0xFFFF2A2Au) << "the colour stays";
    EXPECT_TRUE(coloring->mouseEnabled()) << "the mode stays";

    canvas.SetBrush(3);
    EXPECT_TRUE(inner->mouseEnabled());
    EXPECT_FALSE(coloring->mouseEnabled());
}

TEST_F(ColoringFixture, DragFillsAtMostEveryThirdMoveBeyondPartInchAndTheCountCarriesOver) {
    load(1);
    pages.SetColoringMode(true);
    pages.ColoringSelectedColor = 0xFFFFFFFF;
    auto& stage = rt.stage();
    stage.pointerDown(100, 100 + kTop);
    EXPECT_TRUE(strokes.InStroke());
    EXPECT_EQ(coloring->numChildren(), 2);
    // Small moves, each within PartInch (32) of the last fill point: nothing is added.
    for (int i = 0; i < 9; ++i) stage.pointerMove(100 + (i % 3) * 10, 100 + kTop);
    EXPECT_EQ(coloring->numChildren(), 2);
    EXPECT_EQ(strokes.Anchor.countFrames, 0);
    // Far moves: the first of every three adds a fill and a plain page.
    stage.pointerMove(300, 300 + kTop);
    // The nine small moves took the count round to 0 three times, so this move is considered at
    // once. Its two layers bring the stack from 2 to 4.
    EXPECT_EQ(coloring->numChildren(), 4);
    stage.pointerMove(600, 600 + kTop);
    EXPECT_EQ(coloring->numChildren(), 4);
    EXPECT_EQ(strokes.Anchor.countFrames, 2);
    stage.pointerUp(600, 600 + kTop);
    EXPECT_FALSE(strokes.InStroke());
    EXPECT_EQ(coloring->numChildren(), 4) << "fewer than eight layers stay unmerged";

    // The next drag continues the count: its second move is the one considered.
    stage.pointerDown(100, 100 + kTop);
    // The press adds the fifth layer. The count still stands at 2 from the last drag, so this move
    // is passed over however far it goes, and the next one is considered.
    stage.pointerMove(500, 500 + kTop);
    EXPECT_EQ(coloring->numChildren(), 5);
    stage.pointerMove(900, 900 + kTop);
    EXPECT_EQ(coloring->numChildren(), 7);
    stage.pointerUp(900, 900 + kTop);
    // Seven layers are one short of kMergeAt, so the release leaves them as they are.
    EXPECT_EQ(coloring->numChildren(), 7);
}

TEST_F(ColoringFixture, ReleaseOutsideEndsTheDragAndBrushesResumeASecondLater) {
    load(1);
    pages.SetColoringMode(true);
    auto menu = std::make_shared<platform::Sprite>();
    menu->graphics().beginFill(0xFFFFFF, 1);
    menu->graphics().drawRect(0, 1600, 1080, 200);
    rt.stage().addChild(menu);
    rt.stage().pointerDown(50, 50 + kTop);
    EXPECT_TRUE(strokes.InStroke());
    EXPECT_FALSE(strokes.PauseResumeTimer.pending());
    // The menu covers stage y 1600 to 1800, while the draw area ends at 1420. The finger is thus
    // lifted over another object, and the stroke still has to end.
    rt.stage().pointerUp(50, 1700);
    EXPECT_FALSE(strokes.InStroke());
    EXPECT_TRUE(strokes.PauseResumeTimer.pending());
    rt.advance(1001);
    EXPECT_FALSE(strokes.PauseResumeTimer.pending());
    // Listening for presses again.
    rt.stage().pointerDown(50, 50 + kTop);
    EXPECT_TRUE(strokes.InStroke());
    rt.stage().pointerUp(50, 50 + kTop);
}

TEST_F(ColoringFixture, AColoringTouchSoonAfterAStrokeKeepsTheElementsRestingUntilASecondAfterIt) {
    GV::_stageWidth = 1080;
    canvas.PrepareBrushes();
    canvas.PrepareLocationMatrix();
    load(1);
    auto& stage = rt.stage();
    stage.pointerDown(100, 100 + kTop); // drawing mode: one element
    stage.pointerUp(100, 100 + kTop);
    ASSERT_EQ(inner->numChildren(), 1);
    auto element = std::dynamic_pointer_cast<ClassElement>(inner->getChildAt(0));
    ASSERT_TRUE(element);
    rt.advance(500);
    pages.SetColoringMode(true);
    // 700.6 would round to 701, so the 700 expected below shows that the fraction is cut off.
    stage.pointerDown(700.6, 700.2 + kTop);
    EXPECT_EQ(strokes.Anchor.PreviousX, 700) << "one anchor for both layers, in whole pixels";
    EXPECT_EQ(strokes.Anchor.PreviousY, 700);
    // Counted from the stroke's release, the touch comes at 500 ms and this reaches 1100, past the
    // 1000 at which the elements would have resumed. The touch is released at 1100, so they rest
    // at 2099 and run at 2100.
    rt.advance(600);
    EXPECT_FALSE(element->running()) << "the touch cancelled the resumption the stroke had asked for";
    stage.pointerUp(700.6, 700.2 + kTop);
    rt.advance(999);
    EXPECT_FALSE(element->running());
    rt.advance(1);
    EXPECT_TRUE(element->running());
}

TEST_F(ColoringFixture, ALongDragKeepsFewLayersAndShowsItsFills) {
    load(2);
    pages.SetColoringMode(true);
    auto a = insidePoint();
    auto b = insidePoint(400);
    ASSERT_GE(b.first, 0);
    pages.ColoringSelectedColor = 0xFF10E0A0;
    auto& stage = rt.stage();
    stage.pointerDown(a.first, a.second + kTop);
    int most = 0;
    for (int i = 0; i < 1000; ++i) {
        // The target changes every three moves, in step with the drag's count, so the considered
        // moves (i = 0, 3, 6 and so on) each land on the point not filled last. The first goes to
        // b, since the press was on a.
        const auto& p = (i / 3) % 2 ? a : b;
        stage.pointerMove(p.first, p.second + kTop);
        most = std::max(most, coloring->numChildren());
    }
    // A filling move stacks two layers, so from seven the stack could reach nine; the bound allows
    // for that.
    EXPECT_LE(most, ColoringPages::kMergeAt + 1);
    stage.pointerUp(b.first, b.second + kTop);
    auto s = shown();
    // A fill colours only the area it lands in, so both points keep the colour only if merging
    // preserves what lower layers show.
    EXPECT_EQ(s->getPixel32(a.first, a.second), 0xFF10E0A0u);
    EXPECT_EQ(s->getPixel32(b.first, b.second), 0xFF10E0A0u);
    EXPECT_EQ(s->getPixel32(1, 1), 0xFF000000u);
}

TEST_F(ColoringFixture, LoadingAPageEmptiesTheDrawingAndClearingRestoresTheUnfilledPage) {
    load(4);
    inner->addChild(std::make_shared<platform::Sprite>());
    auto [x, y] = insidePoint();
    pages.ColoringFloodFill(x, y, 0xFFFF0000);
    load(6);
    EXPECT_EQ(inner->numChildren(), 0);
    // The drawing layer is left with a single invisible fill, so the coloring beneath shows
    // through.
    ASSERT_EQ(inner->graphics().fills().size(), 1u);
    EXPECT_EQ(inner->graphics().fills()[0].alpha, 0);
    EXPECT_EQ(coloring->numChildren(), 1);

    // Taken while the page is one merged picture. After the clearing the same look comes from nine
    // separate layers, and the two must match byte for byte.
    const auto fresh = shown();
    const auto outlineChild = outline->getChildAt(0);
    std::tie(x, y) = insidePoint();
    pages.ColoringFloodFill(x, y, 0xFF00FF00);
    canvas.CleanPage();
    // Nine is above kMergeAt, yet the stack stays, since a reset merges nothing.
    EXPECT_EQ(coloring->numChildren(), 9) << "the unfilled page and eight background fills, not merged";
    EXPECT_EQ(outline->getChildAt(0), outlineChild);
    const auto again = shown();
    EXPECT_EQ(std::memcmp(again->data(), fresh->data(), static_cast<size_t>(fresh->stride()) * fresh->height()), 0);
}
