// Several fingers on the canvas at once: each draws its own stroke on the drawing or coloring layer.
#include "drawing/StrokeInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/CustomEvent.h"
#include "drawing/CanvasLayers_test.h"
#include "drawing/ClassElement.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "drawing/SheetFixture_test.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"

using GV = GlobalVarContainer;

namespace {

// The drawing and coloring layers as the shell lays them out, 100 px down a 1080x1920 stage whose fingers send
// touch points, with the brush table and matrix of a 1080 x 1320.06 draw area.
class Fingers : public drawing_test::SheetFixture {
protected:
    static constexpr double kTop = 100;
    Fingers() {
        drawing_test::PreparePhoneCanvas(canvas);
        layers.Build(stage(), kTop, canvas, pages, strokes);
        strokes.Released = [this] { ++released; };
        stage().setMultitouchMode("touchPoint");
    }
    platform::Stage& stage() { return rt().stage(); }
    // A finger, in draw-area coordinates.
    void down(int64_t id, double x, double y) { stage().touchBegin(id, x, y + kTop); }
    void move(int64_t id, double x, double y) { stage().touchMove(id, x, y + kTop); }
    void up(int64_t id, double x, double y) { stage().touchEnd(id, x, y + kTop); }
    void dot(double x, double y) {
        stage().pointerDown(x, y + kTop);
        stage().pointerUp(x, y + kTop);
    }
    std::vector<std::shared_ptr<ClassElement>> elements() { return canvas.ElementsInDrawingOrder(); }

    // What the drawing holds, whatever the order it was drawn in: each element's brush and place, and how many
    // elements each cell of the matrix keeps.
    struct Drawing {
        std::vector<std::tuple<std::string, double, double>> placed;
        std::map<std::string, size_t> cells;
        bool operator==(const Drawing&) const = default;
    };
    Drawing drawing() {
        Drawing d;
        for (const auto& e : elements()) d.placed.emplace_back(e->Type, e->x(), e->y());
        std::sort(d.placed.begin(), d.placed.end());
        for (int c = 0; c < canvas.ScreenDividerX; ++c)
            for (int r = 0; r < canvas.ScreenDividerY; ++r) {
                const std::string key = std::to_string(c) + "_" + std::to_string(r);
                if (const size_t n = canvas.Cell(key).size()) d.cells[key] = n;
            }
        return d;
    }

    // Two crossing strokes, from the top corners to the bottom ones, in 40 moves each: at once (finger 1 down
    // first, so it is the pointer) or one after the other.
    void crossing(bool atOnce) {
        auto a = [](int i) { return std::pair{100 + 20.0 * i, 100 + 25.0 * i}; };
        auto b = [](int i) { return std::pair{900 - 20.0 * i, 100 + 25.0 * i}; };
        auto stroke = [&](int64_t id, auto at, int from, int to) {
            for (int i = from; i <= to; ++i) {
                const auto [x, y] = at(i);
                if (i == 0) down(id, x, y);
                else move(id, x, y);
                if (i == 40) up(id, x, y);
            }
        };
        if (!atOnce) {
            stroke(1, a, 0, 40);
            stroke(2, b, 0, 40);
            return;
        }
        for (int i = 0; i <= 40; ++i) {
            stroke(1, a, i, i);
            stroke(2, b, i, i);
        }
    }

    drawing_test::CanvasLayers layers;
    platform::SpritePtr& coloring = layers.coloring;
    GlowCanvas canvas;
    ColoringPages pages;
    StrokeInput strokes{canvas};
    int released = 0;
};

TEST_F(Fingers, TwoFingersDrawingCrossingStrokesLeaveWhatTheStrokesDrawnInTurnLeave) {
    for (const char* brush : {"bluelight", "heart", "black"}) {
        SCOPED_TRACE(brush);
        Drawing result[2];
        for (const bool atOnce : {true, false}) {
            canvas.CleanPage();
            if (std::string(brush) == "black") {
                // Something to erase: a dot in every other cell.
                canvas.BrushName = "blue";
                for (double y = 30; y < 1320; y += 101.5)
                    for (double x = 30; x < 1080; x += 108) dot(x, y);
            }
            canvas.BrushName = brush;
            released = 0;
            crossing(atOnce);
            EXPECT_EQ(released, 2);
            EXPECT_FALSE(strokes.InStroke());
            result[atOnce] = drawing();
        }
        EXPECT_EQ(result[true], result[false]);
        EXPECT_FALSE(result[true].placed.empty());
        if (std::string(brush) == "black") EXPECT_LT(result[true].placed.size(), 130u) << "the fingers erased";
        else EXPECT_GE(result[true].placed.size(), 2 * size_t(1280.6 / GV::BrushDistance.at(brush))) << "both strokes, whole";
    }
}

TEST_F(Fingers, APalmHeldStillKeepsEverythingRestingWhileAnotherFingerDraws) {
    const double D = GV::BrushDistance.at("bluelight");
    down(1, 900, 1200); // the palm, first down: the pointer
    down(2, 100, 300);
    move(2, 100 + D, 300); // exactly D from this finger's own press: nothing
    move(2, 100 + 3.5 * D, 300);
    auto all = elements();
    ASSERT_EQ(all.size(), 5u);
    for (int k = 0; k <= 3; ++k) EXPECT_DOUBLE_EQ(all[1 + k]->x(), 100 + k * D);
    EXPECT_EQ(strokes.Anchor.PreviousX, 900) << "the palm's anchor stays where it rests";
    EXPECT_EQ(strokes.ActiveStrokes(), 2u);
    up(2, 100 + 3.5 * D, 300);
    EXPECT_EQ(released, 1);
    rt().advance(5000);
    for (const auto& e : elements()) EXPECT_FALSE(e->running()) << "a finger is still down";
    EXPECT_FALSE(strokes.PauseResumeTimer.pending());
    up(1, 900, 1200);
    EXPECT_EQ(released, 2);
    rt().advance(999);
    EXPECT_FALSE(elements().front()->running());
    rt().advance(1);
    for (const auto& e : elements()) EXPECT_TRUE(e->running());
}

TEST_F(Fingers, TenFingersAtOnceEachKeepTheirOwnSpacingAndTheCellsTheirDepth) {
    const double D = GV::BrushDistance.at("bluelight"); // 32; the moves of 13 px carry a rest every time
    for (int f = 0; f < 10; ++f) down(f, 50 + 100 * f, 100);
    for (double y = 113; y <= 1100; y += 13)
        for (int f = 0; f < 10; ++f) move(f, 50 + 100 * f, y);
    EXPECT_EQ(strokes.ActiveStrokes(), 10u);
    for (int f = 0; f < 10; ++f) up(f, 50 + 100 * f, 1100);
    EXPECT_EQ(released, 10);
    std::map<double, std::vector<double>> columns;
    for (const auto& e : elements()) columns[e->x()].push_back(e->y());
    ASSERT_EQ(columns.size(), 10u);
    for (auto& [x, ys] : columns) {
        SCOPED_TRACE(x);
        std::sort(ys.begin(), ys.end());
        ASSERT_EQ(ys.size(), 31u); // the last move, to 1088, is within D of the element at 1060
        for (size_t k = 0; k < ys.size(); ++k) EXPECT_DOUBLE_EQ(ys[k], 100 + k * D);
    }
    // All fingers into one cell: it keeps the newest of the brush's depth, whoever drew them.
    canvas.BrushName = "blue";
    for (int f = 0; f < 10; ++f) down(f, 60 + f, 60);
    const auto cell = canvas.Cell("1_1");
    ASSERT_EQ(cell.size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(cell[k]->x(), 65 + k);
    for (int f = 0; f < 10; ++f) up(f, 60 + f, 60);
}

TEST_F(Fingers, AFingerLiftedOffTheStageEndsItsStrokeAndOnlyItsOwn) {
    down(1, 500, 500);
    down(2, 200, 200);
    move(2, 200, -80); // off the draw area: nothing
    const size_t before = elements().size();
    up(2, -30, -130); // beyond the stage's corner
    EXPECT_EQ(strokes.ActiveStrokes(), 1u);
    EXPECT_EQ(released, 1);
    move(2, 300, 300); // a finger that is up moves nothing
    EXPECT_EQ(elements().size(), before);
    move(1, 700, 500);
    EXPECT_GT(elements().size(), before) << "the other finger draws on";
    up(1, 700, 1900);
    EXPECT_FALSE(strokes.InStroke());
    EXPECT_EQ(released, 2);
    EXPECT_TRUE(strokes.PauseResumeTimer.pending());
}

// With touch points off (MultiTouch = false) the fingers draw exactly what the first one alone draws as the pointer.
TEST_F(Fingers, WithoutTouchPointsOnlyTheFirstFingerDrawsAsThePointerDoes) {
    stage().setMultitouchMode("gesture");
    crossing(true);
    EXPECT_EQ(released, 1);
    const Drawing fingers = drawing();
    const StrokeAnchor anchor = strokes.Anchor;
    canvas.CleanPage();
    for (int i = 0; i <= 40; ++i) {
        const double x = 100 + 20.0 * i, y = 100 + 25.0 * i + kTop;
        if (i == 0) stage().pointerDown(x, y);
        else stage().pointerMove(x, y);
    }
    stage().pointerUp(900, 1100 + kTop);
    EXPECT_EQ(drawing(), fingers);
    EXPECT_EQ(strokes.Anchor.PreviousX, anchor.PreviousX);
    EXPECT_EQ(strokes.Anchor.PreviousY, anchor.PreviousY);
}

TEST_F(Fingers, TwoFingersColorTwoAreasAtOnceAsTwoTouchesInTurnDo) {
    CustomEvent e(CustomEvent::LOAD_FILE);
    e.ColoringPageNumber = 2;
    pages.EventLoadColoringPage(e);
    pages.SetColoringMode(true);
    pages.ColoringSelectedColor = 0xFFFF8800;
    // Two places in different closed areas of the page.
    auto areas = pages.InnerColoringSource->clone();
    areas->floodFill(1, 1, 0xFF000000);
    std::vector<std::pair<int, int>> spots;
    for (int y = 0; y < areas->height() && spots.size() < 2; y += 7)
        for (int x = 0; x < areas->width() && spots.size() < 2; x += 7)
            if (areas->getPixel32(x, y) == 0) {
                spots.emplace_back(x, y);
                areas->floodFill(x, y, 0xFFFFFFFF);
            }
    ASSERT_EQ(spots.size(), 2u);
    auto shown = [&] {
        auto p = platform::Picture::create(1080, 1320);
        platform::Renderer::drawInto(*p, *coloring, platform::Matrix{}, true, true);
        return p;
    };
    down(1, spots[0].first, spots[0].second);
    down(2, spots[1].first, spots[1].second);
    EXPECT_EQ(strokes.ActiveStrokes(), 2u);
    up(2, spots[1].first, spots[1].second);
    up(1, spots[0].first, spots[0].second);
    EXPECT_EQ(released, 2);
    const auto atOnce = shown();
    pages.ResetToUnfilledPage();
    dot(spots[0].first, spots[0].second);
    dot(spots[1].first, spots[1].second);
    const auto inTurn = shown();
    EXPECT_EQ(atOnce->getPixel32(spots[1].first, spots[1].second), 0xFFFF8800u);
    EXPECT_EQ(atOnce->getPixel32(spots[0].first, spots[0].second), 0xFFFF8800u);
    for (int y = 0; y < 1320; ++y)
        for (int x = 0; x < 1080; ++x)
            if (atOnce->getPixel32(x, y) != inTurn->getPixel32(x, y)) FAIL() << "differs at " << x << "," << y;
}

TEST_F(Fingers, FingersDraggingAtOnceEachFillAtEveryThirdMoveOfTheirOwn) {
    CustomEvent e(CustomEvent::LOAD_FILE);
    e.ColoringPageNumber = 1;
    pages.EventLoadColoringPage(e);
    pages.SetColoringMode(true);
    // Three fingers drag along their own rows, twelve far moves each, one move of each in turn: each fills at its
    // own first, fourth, seventh and tenth move, as a drag alone would.
    const double rows[3] = {200, 600, 1000};
    for (int f = 0; f < 3; ++f) down(f + 1, 60, rows[f]);
    for (int k = 1; k <= 12; ++k)
        for (int f = 0; f < 3; ++f) move(f + 1, 60 + 70 * k, rows[f]);
    for (int f = 0; f < 3; ++f) up(f + 1, 60 + 70 * 12, rows[f]);
    const auto fills = pages.Fills()->fills;
    for (int f = 0; f < 3; ++f) {
        std::vector<double> xs;
        for (const auto& fill : fills)
            if (fill.drag && fill.y == rows[f]) xs.push_back(fill.x);
        EXPECT_EQ(xs, (std::vector<double>{130, 340, 550, 760})) << "finger " << f + 1;
    }
}

} // namespace
