// Coloring as the child meets it: a colour from the palette, a line-art page from the chooser, touches that fill
// the closed area under the finger and leave the black background alone.
#include <gtest/gtest.h>

#include <utility>

#include "drawing/ClassColoringBookForm.h"
#include "drawing/ColoringPages.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "core/GlobalVarContainer.h"
#include "startup/main.h"
#include "tests/support/AppHarness.h"

namespace {

class ColoringE2E : public ::testing::Test {
protected:
    ColoringE2E() {
        // A saved language: the chooser closes at once and the screen is built.
        app.rt().storage().writeText(app.rt().storage().inStorage("lang.txt"), "en");
        app.start();
        app.advance(4000);
    }

    // What the coloring layer shows, in its own coordinates.
    uint32_t coloringPixel(int x, int y) {
        auto& layer = *app.find("InnerColoring");
        auto p = platform::Picture::create(static_cast<int>(GlobalVarContainer::DrawAreaWidth),
                                           static_cast<int>(GlobalVarContainer::DrawAreaHeight));
        platform::Renderer::drawInto(*p, layer, platform::Matrix{}, true, true);
        return p->getPixel32(x, y);
    }

    // A point of the unfilled page inside a closed area (transparent, outside the background region).
    std::pair<int, int> insidePoint() {
        auto marked = app.shell().Coloring->InnerColoringSource->clone();
        marked->floodFill(1, 1, 0xFF000000);
        for (int y = 0; y < marked->height(); y += 5)
            for (int x = 0; x < marked->width(); x += 5)
                if (marked->getPixel32(x, y) == 0) return {x, y};
        return {-1, -1};
    }

    // A finger's touch at a point of the coloring layer.
    void touch(int x, int y) {
        double sx = x, sy = y;
        app.find("InnerColoring")->localToGlobal(sx, sy);
        app.rt().stage().pointerDown(sx, sy);
        app.advance(0);
        app.rt().stage().pointerUp(sx, sy);
        app.advance(0);
    }

    glimmer_test::AppHarness app;
};

TEST_F(ColoringE2E, APageFromTheChooserTakesTheColourWhereTouchedAndASecondColourCoversTheFirst) {
    auto& shell = app.shell();
    ASSERT_TRUE(app.tap("ButColors"));
    const uint32_t first = shell.Coloring->ColoringSelectedColor;
    EXPECT_EQ(first >> 24, 0xFFu);

    ASSERT_TRUE(app.tap("ButColoringPage"));
    ASSERT_TRUE(app.find("ClassColoringBookForm"));
    app.advance(100);
    ASSERT_TRUE(app.tap("Book3"));
    app.advance(100);
    EXPECT_FALSE(app.find("ClassColoringBookForm")) << "the chooser closed and was taken away";
    ASSERT_TRUE(shell.Coloring->book);
    EXPECT_EQ(shell.Coloring->book->currentFrame(), 3);

    const auto [x, y] = insidePoint();
    ASSERT_GE(x, 0) << "the page has a closed area";
    EXPECT_EQ(coloringPixel(x, y), 0u);
    touch(x, y);
    EXPECT_EQ(coloringPixel(x, y), first);
    EXPECT_EQ(coloringPixel(1, 1), 0xFF000000u) << "the background region stays black";

    // Another colour: the palette's next look, pressed at the same spot.
    ASSERT_TRUE(app.tap("ButColorsChange"));
    ASSERT_TRUE(app.tap("ButColors"));
    const uint32_t second = shell.Coloring->ColoringSelectedColor;
    ASSERT_NE(second, first);
    touch(x, y);
    EXPECT_EQ(coloringPixel(x, y), second);
    EXPECT_EQ(coloringPixel(1, 1), 0xFF000000u);
}

} // namespace
