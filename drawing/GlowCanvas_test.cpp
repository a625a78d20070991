/*
 * Checks the brush table and then the canvas as a finger would use it. The fixture puts a drawing
 * layer on a stage, attaches the canvas and the stroke input to it, and sends pointer events
 * through the stage, so that spacing, cell limits, erasing, pausing and clearing are tested
 * together. Results are read from the layer's children as well as from the matrix, which shows
 * whether the two agree. Hooks of the canvas count their calls for the clearing and brush tests.
 */
#include "drawing/GlowCanvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawing/CanvasLayers_test.h"
#include "drawing/ClassElement.h"
#include "drawing/SheetFixture_test.h"
#include "drawing/StrokeInput.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"

using GV = GlobalVarContainer;

namespace {

// Brush table at a stage width: size and distance of every brush.
struct Row {
    const char* brush;
    double size, distance;
};

TEST(BrushTable, AtW1080EverySizeAndDistance) {
    GV::ResetForTests();
    GV::_stageWidth = 1080;
    GlowCanvas canvas;
    // Emptied so that the last check proves the name is set by PrepareBrushes() and not by the
    // member's default.
    canvas.BrushName = "";
    canvas.PrepareBrushes();
    // For example red: floor(1080 / 11) = 98 and floor(98 / 3) = 32.
    const Row rows[] = {{"blue", 98, 49},   {"green", 98, 49},   {"red", 98, 32},        {"heart", 154, 154},
                        {"flower", 154, 154}, {"yellow", 108, 72}, {"brown", 108, 54},   {"skin", 108, 36},
                        {"purple", 98, 49}, {"black", 98, 32},   {"blacklight", 98, 32}, {"white", 98, 32},
                        {"pink", 98, 32},   {"greenlight", 98, 49}, {"orange", 108, 36}, {"bluelight", 98, 32}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.brush);
        EXPECT_EQ(GV::BrushSize.at(r.brush), r.size);
        EXPECT_EQ(GV::BrushDistance.at(r.brush), r.distance);
        EXPECT_EQ(GV::BrushSpriteSize.at(r.brush), 128);
    }
    EXPECT_EQ(GV::BrushSize.size(), 16u);
    // The eraser has depth 0 in the table and so must not get a limit at all.
    EXPECT_FALSE(GV::DrawMaxDepth.count("black"));
    EXPECT_EQ(GV::DrawMaxDepth.at("greenlight"), 18);
    EXPECT_EQ(GV::DrawMaxDepth.at("brown"), 10);
    EXPECT_EQ(canvas.BrushName, "bluelight");
}

TEST(BrushTable, AtAnotherWidthEverythingIsWholePixels) {
    GV::ResetForTests();
    GV::_stageWidth = 720;
    GlowCanvas canvas;
    canvas.PrepareBrushes();
    // 720/11 = 65.45, 720/7 = 102.86, 720/10 = 72; distances cut after dividing the cut size.
    const Row rows[] = {{"blue", 65, 32}, {"red", 65, 21}, {"heart", 102, 102}, {"yellow", 72, 48}, {"skin", 72, 24}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.brush);
        EXPECT_EQ(GV::BrushSize.at(r.brush), r.size);
        EXPECT_EQ(GV::BrushDistance.at(r.brush), r.distance);
    }
    for (const auto& [brush, v] : GV::BrushDistance) EXPECT_EQ(v, std::floor(v)) << brush;
}

// A canvas on a 1080 x 1920 stage, drawing area 1080 x 1320.06 placed 200 px down.
class CanvasTest : public drawing_test::SheetFixture {
protected:
    // The layer's offset on the stage; the pointer helpers add it, so the tests can speak in
    // draw-area coordinates.
    static constexpr double kTop = 200;
    CanvasTest() {
        // Comes first, because the rectangle drawn below takes its size from the draw area.
        drawing_test::PreparePhoneCanvas(canvas);
        inner = std::make_shared<platform::Sprite>();
        inner->setName("Inner");
        inner->graphics().beginFill(0x000000, 0);
        inner->graphics().drawRect(0, 0, GV::DrawAreaWidth, GV::DrawAreaHeight);
        inner->setY(kTop);
        rt().stage().addChild(inner);
        GlowCanvas::Hooks hooks;
        hooks.ResetColoring = [this] { ++resets; };
        hooks.PageCleared = [this] { ++cleared; };
        hooks.SetColoringMode = [this](bool on) { modes.push_back(on); };
        canvas.Attach(inner, hooks);
        // Strokes are attached after the canvas has its layer, as the canvas refuses a press
        // without one.
        strokes.Attach(inner, canvas);
    }
    // Pointer input in draw-area coordinates, through the stage.
    void down(double x, double y) { rt().stage().pointerDown(x, y + kTop); }
    void move(double x, double y) { rt().stage().pointerMove(x, y + kTop); }
    void up(double x, double y) { rt().stage().pointerUp(x, y + kTop); }
    // A press and a release without a move: a stroke of its own with a single element.
    void dot(double x, double y) {
        down(x, y);
        up(x, y);
    }
    // Reads the layer's children rather than the canvas's own list, so an element that was dropped
    // from the list but still shows would be noticed.
    std::vector<std::shared_ptr<ClassElement>> elements() {
        std::vector<std::shared_ptr<ClassElement>> out;
        for (const auto& c : inner->children())
            if (auto e = std::dynamic_pointer_cast<ClassElement>(c)) out.push_back(e);
        return out;
    }
    // Asks for each cell by its key, so the sum covers the whole matrix.
    size_t inMatrix() {
        size_t n = 0;
        for (int c = 0; c < canvas.ScreenDividerX; ++c)
            for (int r = 0; r < canvas.ScreenDividerY; ++r) n += canvas.Cell(std::to_string(c) + "_" + std::to_string(r)).size();
        return n;
    }
    std::vector<std::shared_ptr<ClassElement>> cell(const std::string& key) { return canvas.Cell(key); }
    void use(const std::string& brush) {
        canvas.BrushName = brush;
    }

    GlowCanvas canvas;
    StrokeInput strokes{canvas};
    platform::SpritePtr inner;
    int resets = 0, cleared = 0;
    std::vector<bool> modes;
};

TEST_F(CanvasTest, MatrixCellsOfTheDrawArea) {
    EXPECT_EQ(canvas.ScreenDividerX, 20);
    // 20 * 1320.06 / 1080 is 24.45, rounded up to 25, and one more row makes 26.
    EXPECT_EQ(canvas.ScreenDividerY, 26);
    EXPECT_DOUBLE_EQ(canvas.ScreenDividerXQuant, 54);
    EXPECT_NEAR(canvas.ScreenDividerYQuant, 50.77, 0.01);
    EXPECT_EQ(canvas.CellCount(), 520u);
    EXPECT_EQ(canvas.CellKey(3 * 54 + 1, 12 * 50.77 + 1), "3_12");
    // The far corner just inside still belongs to the last column and row, while a point exactly
    // on the right or lower edge, below, has no cell.
    EXPECT_EQ(canvas.CellKey(1079.999, 1320.0599), "19_25");
    for (auto [x, y] : {std::pair{-0.01, 5.0}, {1080.0, 5.0}, {5.0, -1.0}, {5.0, 1320.06}}) EXPECT_FALSE(canvas.CellKey(x, y));
}

// The element keeps the exact point of the press, but the anchor keeps whole pixels, 300 and 400.
// Later spacing is measured from the cut point.
TEST_F(CanvasTest, FirstStrokeUsesBluelightAndPlacesAPausedElementAtThePointer) {
    down(300.7, 400.2);
    auto all = elements();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->Type, "bluelight");
    EXPECT_DOUBLE_EQ(all[0]->x(), 300.7);
    EXPECT_NEAR(all[0]->y(), 400.2, 1e-9);
    EXPECT_FALSE(all[0]->running());
    EXPECT_EQ(strokes.Anchor.PreviousX, 300);
    EXPECT_EQ(strokes.Anchor.PreviousY, 400);
    EXPECT_EQ(cell(*canvas.CellKey(300.7, 400.2)).size(), 1u);
    EXPECT_TRUE(strokes.InStroke());
}

TEST_F(CanvasTest, SpacingIsMeasuredFromTheAnchorAndTheRestCarriesOver) {
    const double D = GV::BrushDistance.at("bluelight"); // 32
    down(100, 300);
    move(100 + D, 300); // exactly D: nothing
    EXPECT_EQ(elements().size(), 1u);
    // 3.5 * 32 = 112 pixels from the anchor hold three whole distances, so three elements join the
    // first.
    move(100 + 3.5 * D, 300);
    auto all = elements();
    ASSERT_EQ(all.size(), 4u);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_DOUBLE_EQ(all[k]->x(), 100 + k * D);
        EXPECT_DOUBLE_EQ(all[k]->y(), 300);
    }
    EXPECT_EQ(strokes.Anchor.PreviousX, 100 + 3 * D);
    // The half D left over counts: a little more than another half places the fourth at 4D.
    move(100 + 4 * D + 1, 300);
    // The anchor stood at 3D, so the pointer is 33 pixels away, one more than the distance, which
    // yields one element.
    all = elements();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_DOUBLE_EQ(all[4]->x(), 100 + 4 * D);
    // Diagonal: placed along the line, anchor cut to whole pixels.
    const double ax = 100 + 4 * D;
    // 0.6 and 0.8 make a direction of length 1, so the way is 3.2 distances long and holds three
    // elements. From 228, 300 the last lands at 285.6, 376.8, and the anchor is cut to 285, 376.
    move(ax + 3.2 * D * 0.6, 300 + 3.2 * D * 0.8);
    all = elements();
    ASSERT_EQ(all.size(), 8u);
    EXPECT_NEAR(all[7]->x(), ax + 3 * D * 0.6, 1e-9);
    EXPECT_NEAR(all[7]->y(), 300 + 3 * D * 0.8, 1e-9);
    EXPECT_EQ(strokes.Anchor.PreviousX, std::trunc(ax + 3 * D * 0.6));
    EXPECT_EQ(strokes.Anchor.PreviousY, std::trunc(300 + 3 * D * 0.8));
    // A move out of the draw area places nothing, however far.
    move(100, -50);
    EXPECT_EQ(elements().size(), 8u);
    up(100, -50);
    EXPECT_FALSE(strokes.InStroke());
}

// Blue has depth 5, so of nine dots in one cell the first four are pushed out and numbers 4 to 8
// of the placed list remain, oldest first.
TEST_F(CanvasTest, ACellKeepsTheNewestOfTheCurrentBrushDepth) {
    use("blue");
    std::vector<std::shared_ptr<ClassElement>> placed;
    for (int i = 0; i < 9; ++i) {
        // 60 / 54 and 60 / 50.77 both cut to 1, hence the key 1_1 below.
        dot(60, 60);
        placed.push_back(elements().back());
    }
    const auto& list = cell("1_1");
    ASSERT_EQ(list.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i], placed[4 + i]);
    EXPECT_EQ(elements().size(), 5u);
    EXPECT_EQ(placed[0]->numChildren(), 0); // pushed out and destroyed
}

// The limit is that of the brush being placed. The 19th element is blue with depth 5, so 14 of the
// greenlight ones go at once and the newest four stay beside it.
TEST_F(CanvasTest, OneBlueInACellOfEighteenGreenlightLeavesFive) {
    use("greenlight");
    for (int i = 0; i < 18; ++i) dot(600, 600);
    const auto key = *canvas.CellKey(600, 600);
    ASSERT_EQ(cell(key).size(), 18u);
    const auto greens = cell(key);
    const auto newestGreen = std::vector(greens.end() - 4, greens.end());
    use("blue");
    dot(600, 600);
    const auto& list = cell(key);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(std::vector(list.begin(), list.begin() + 4), newestGreen);
    EXPECT_EQ(list[4]->Type, "blue");
    EXPECT_EQ(elements().size(), 5u);
}

TEST_F(CanvasTest, EraserEmptiesTouchedCellsOnlyAndNoColoring) {
    use("blue");
    dot(60, 60);   // 1_1
    dot(70, 65);   // 1_1
    use("heart");
    // The heart brush allows four in a cell, so this third element pushes nothing out, and five
    // elements are on the page before the erasing.
    dot(100, 70);  // 1_1
    dot(300, 300); // on the eraser's way, but never under it at a counted move
    dot(500, 500);
    use("black");
    down(61, 61);
    EXPECT_EQ(elements().size(), 2u); // every brush in the pressed cell
    EXPECT_TRUE(cell("1_1").empty());
    move(61 + 32, 61); // exactly D: nothing
    EXPECT_EQ(elements().size(), 2u);
    // One long move from 61, 61 passes straight over the element at 300, 300, but just the cell
    // under the pointer's new place is erased, so that one survives.
    move(500, 500);
    up(500, 500);
    ASSERT_EQ(elements().size(), 1u);
    EXPECT_DOUBLE_EQ(elements()[0]->x(), 300);
    EXPECT_EQ(inMatrix(), 1u);
    // Erasing must not reach the hook that resets a coloring page.
    EXPECT_EQ(resets, 0);
}

TEST_F(CanvasTest, ElementsRestWhileTouchingAndStartTogetherASecondAfterRelease) {
    down(100, 100);
    move(400, 100);
    up(400, 100);
    const auto firstStroke = elements();
    // 300 pixels at a distance of 32 give nine elements after the pressed one.
    ASSERT_GT(firstStroke.size(), 5u);
    // Half of the waiting time: the first stroke's elements must still rest here.
    rt().advance(500);
    for (const auto& e : firstStroke) EXPECT_FALSE(e->running());
    // A press within the second keeps everything paused.
    down(100, 700);
    move(400, 700);
    up(400, 700);
    // One millisecond short of a full second after the second release. The first release is much
    // longer ago by now, so the elements would already run if the new press had not restarted the
    // wait.
    rt().advance(999);
    for (const auto& e : elements()) EXPECT_FALSE(e->running());
    // Frame 0 shows that the first stroke has not run in between either.
    EXPECT_EQ(firstStroke[0]->CurrentFrame, 0);
    rt().advance(1);
    frames(5);
    for (const auto& e : elements()) {
        EXPECT_TRUE(e->running());
        EXPECT_EQ(e->CurrentFrame, elements().front()->CurrentFrame); // in step
    }
    EXPECT_GT(elements().front()->CurrentFrame, 0);
    // The next stroke pauses them all again.
    down(900, 1200);
    for (const auto& e : elements()) EXPECT_FALSE(e->running());
}

TEST_F(CanvasTest, PressOutsideTheDrawAreaStartsNothing) {
    // The layer reaches past the draw area, as a press could.
    inner->graphics().beginFill(0x000000, 0);
    // Without the larger rectangle these presses might miss the layer, and the test would pass
    // without reaching the canvas's own check of the draw area.
    inner->graphics().drawRect(-50, -50, 1200, 1500);
    inner->graphicsChanged();
    for (auto [x, y] : {std::pair{-1.0, 10.0}, {1080.0, 10.0}, {10.0, 1320.06}}) {
        down(x, y);
        EXPECT_FALSE(strokes.InStroke()) << x << "," << y;
        up(x, y);
    }
    EXPECT_TRUE(elements().empty());
    // and the layer goes on waiting for presses
    down(10, 10);
    EXPECT_TRUE(strokes.InStroke());
}

TEST_F(CanvasTest, ChoosingABrushAndClearingThePage) {
    // Look 4 is the heart row. Choosing a brush calls the mode hook once with false.
    canvas.SetBrush(4);
    EXPECT_EQ(canvas.BrushName, "heart");
    EXPECT_EQ(modes, std::vector<bool>{false});
    dot(300, 300);
    dot(800, 800);
    // Taken before the clearing, to check afterwards that the removed elements were destroyed and
    // not merely detached.
    auto gone = elements();
    canvas.SetBrush(17);
    // Look 17 is an action, not a brush: the chosen brush stays and the mode hook is not called
    // again.
    EXPECT_EQ(canvas.BrushName, "heart");
    EXPECT_EQ(modes.size(), 1u);
    EXPECT_EQ(inner->numChildren(), 0);
    // One invisible rectangle must remain, as wide as the draw area; the dot at the end shows that
    // the layer still takes presses.
    ASSERT_EQ(inner->graphics().fills().size(), 1u);
    EXPECT_EQ(inner->graphics().fills()[0].alpha, 0);
    EXPECT_EQ(inner->graphics().fills()[0].w, 1080);
    EXPECT_EQ(inMatrix(), 0u);
    for (const auto& e : gone) EXPECT_EQ(e->numChildren(), 0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(cleared, 1);
    // Still drawable after clearing.
    dot(300, 300);
    EXPECT_EQ(elements().size(), 1u);
}

// A frame in which nothing changed must not be rendered again. The first rendering succeeds
// because the stroke is new; with the finger down the elements rest, so the second finds nothing
// to do.
TEST_F(CanvasTest, AStillDrawingRendersNothing) {
    platform::Renderer renderer;
    std::shared_ptr<platform::Picture> frame;
    down(100, 100);
    move(600, 900);
    EXPECT_TRUE(renderer.renderStage(rt().stage(), frame));
    frames(3); // the finger is down: nothing animates
    EXPECT_FALSE(renderer.renderStage(rt().stage(), frame));
    up(600, 900);
    // The wait after the release has to pass before the elements animate and give the renderer
    // something new.
    rt().advance(1000);
    frames(1);
    EXPECT_TRUE(renderer.renderStage(rt().stage(), frame));
    canvas.PauseEffects();
    frames(2);
    // Pausing the effects stops the changes again without a finger on the layer.
    EXPECT_FALSE(renderer.renderStage(rt().stage(), frame));
}

} // namespace
