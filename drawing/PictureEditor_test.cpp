// Steps back and forth: every stroke, fill touch, clear and page change is one step, and undoing a step gives the
// picture exactly as it was before it (its elements, fills and page, and the coloring layer's pixels); redoing gives
// it as it was after. Fills recorded as touches come back on the same page at other draw-area sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "drawing/ClassElement.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "drawing/KeptPicture.h"
#include "drawing/PictureEditor.h"
#include "drawing/StrokeInput.h"
#include "platform/display/Renderer.h"
#include "platform/testing/SamePixels.h"
#include "platform/testing/TestRuntime.h"

using GV = GlobalVarContainer;

namespace {

constexpr double kTop = 100;

// The shell's layers and tools at a draw area of w x h, with the shell's wiring of steps.
class EditorFixture : public ::testing::Test {
public:
    void SetUp() override { build(1080, 1320); }
    void build(double w, double h) {
        GV::DrawAreaWidth = w;
        GV::DrawAreaHeight = h;
        GV::_stageWidth = 1080;
        GV::_stageHeight = 1920;
        rt.stage().setQuality("low");
        for (auto* l : {&coloring, &outline, &inner}) {
            *l = std::make_shared<platform::Sprite>();
            (*l)->setPosition(0, kTop);
            rt.stage().addChild(*l);
        }
        outline->setMouseEnabled(false);
        inner->graphics().beginFill(0x000000, 0);
        inner->graphics().drawRect(0, 0, w, h);
        GlowCanvas::Hooks hooks;
        hooks.SetColoringMode = [this](bool on) { pages.SetColoringMode(on); };
        hooks.ResetColoring = [this] { pages.ResetToUnfilledPage(); };
        hooks.PageCleared = [this] { editor.Commit(); };
        canvas.Attach(inner, hooks);
        pages.Attach(coloring, outline, inner, canvas, 32);
        strokes.Attach(inner, canvas);
        strokes.Attach(coloring, pages);
        strokes.Released = [this] { editor.Commit(); };
        canvas.PrepareBrushes();
        canvas.PrepareLocationMatrix();
        page(1);
        editor.ResetHistory();
    }

    void page(int n) {
        CustomEvent e(CustomEvent::LOAD_FILE);
        e.ColoringPageNumber = n;
        pages.EventLoadColoringPage(e);
        editor.Commit();
    }
    void stroke(const char* brush, double x0, double y0, double x1, double y1) {
        canvas.SetBrush(GlowCanvas::LookOfBrush(brush));
        auto& stage = rt.stage();
        stage.pointerDown(x0, y0 + kTop);
        for (int i = 1; i <= 8; ++i) stage.pointerMove(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8 + kTop);
        stage.pointerUp(x1, y1 + kTop);
    }
    void fill(uint32_t color, double x, double y, double dragToX = -1, double dragToY = -1) {
        pages.SetColoringMode(true);
        pages.ColoringSelectedColor = color;
        auto& stage = rt.stage();
        stage.pointerDown(x, y + kTop);
        for (int i = 1; dragToX >= 0 && i <= 12; ++i) stage.pointerMove(x + (dragToX - x) * i / 12, y + (dragToY - y) * i / 12 + kTop);
        stage.pointerUp(x, y + kTop);
        pages.SetColoringMode(false);
    }
    void clear() { canvas.SetBrush(17); }

    // What the coloring layer shows, in its own coordinates.
    std::shared_ptr<platform::Picture> shown() {
        auto p = platform::Picture::create(int(GV::DrawAreaWidth), int(GV::DrawAreaHeight));
        platform::Renderer::drawInto(*p, *coloring, platform::Matrix{}, true, true);
        return p;
    }

    platform::testing::TestRuntime rt;
    platform::SpritePtr coloring, outline, inner;
    GlowCanvas canvas;
    ColoringPages pages;
    StrokeInput strokes{canvas};
    PictureEditor editor{canvas, pages};
};

// The picture a step changes: elements (without the frames they show), fills and page. The brush, colour and mode
// are the child's tools, which a step back leaves as they are.
struct Content {
    std::vector<PictureModel::Element> elements;
    std::vector<PictureModel::Fill> fills;
    int page;
    bool pageAntialias;
    std::shared_ptr<platform::Picture> layer;
};

Content contentOf(const PictureModel& m, std::shared_ptr<platform::Picture> layer) {
    Content c{m.elements, m.fills, m.page, m.pageAntialias, std::move(layer)};
    for (auto& e : c.elements) e.frame = 0;
    return c;
}

class EditSequences;
using Edit = std::function<void(EditSequences&)>;

struct Sequence {
    const char* name;
    std::vector<Edit> steps;
};

class EditSequences : public EditorFixture {
public:
    void TestBody() override {}
    Content now() { return contentOf(editor.Capture(), shown()); }
    void expectSame(const Content& a, const Content& b, const std::string& where) {
        EXPECT_EQ(a.elements, b.elements) << where;
        EXPECT_EQ(a.fills, b.fills) << where;
        EXPECT_EQ(a.page, b.page) << where;
        EXPECT_EQ(a.pageAntialias, b.pageAntialias) << where;
        EXPECT_TRUE(platform::testing::samePixels(*a.layer, *b.layer)) << where << ": the coloring layer";
        // The drawing layer shows the elements, in their order.
        const auto shownElements = canvas.ElementsInDrawingOrder();
        ASSERT_EQ(shownElements.size(), a.elements.size()) << where;
        for (size_t i = 0; i < shownElements.size(); ++i) {
            EXPECT_EQ(shownElements[i]->x(), a.elements[i].x) << where;
            EXPECT_EQ(shownElements[i]->parent(), inner) << where;
        }
        EXPECT_EQ(inner->numChildren(), int(a.elements.size())) << where;
    }
};

TEST(PictureEditor, EachStepUndoneGivesThePictureBeforeItAndRedoneThePictureAfterIt) {
    const Sequence sequences[] = {
        {"strokes", {[](auto& f) { f.stroke("blue", 100, 100, 600, 300); }, [](auto& f) { f.stroke("heart", 50, 700, 900, 650); },
                     [](auto& f) { f.stroke("bluelight", 500, 50, 520, 1200); }}},
        {"eraser", {[](auto& f) { f.stroke("green", 100, 400, 900, 420); }, [](auto& f) { f.stroke("black", 300, 300, 700, 500); }}},
        {"cell limits push out older elements",
         {[](auto& f) { f.stroke("blue", 300, 300, 301, 300); }, [](auto& f) { f.stroke("blue", 301, 300, 302, 300); },
          [](auto& f) { f.stroke("blue", 302, 300, 303, 300); }, [](auto& f) { f.stroke("blue", 302, 301, 303, 301); }, [](auto& f) { f.stroke("blue", 304, 302, 305, 302); },
          [](auto& f) { f.stroke("white", 306, 303, 307, 303); }}},
        {"fills",
         {[](auto& f) { f.page(3); }, [](auto& f) { f.fill(0xFF2A9DFF, 540, 600); }, [](auto& f) { f.fill(0xFFFF3366, 280, 800); },
          [](auto& f) { f.fill(0xFF33CC66, 460, 930, 700, 400); }, [](auto& f) { f.fill(0xFFFFCC00, 540, 600); }}},
        {"clears",
         {[](auto& f) { f.page(4); }, [](auto& f) { f.stroke("pink", 100, 100, 900, 900); }, [](auto& f) { f.fill(0xFF2A9DFF, 540, 600); },
          [](auto& f) { f.clear(); }, [](auto& f) { f.stroke("orange", 200, 1000, 800, 1100); }, [](auto& f) { f.clear(); }}},
        {"page changes",
         {[](auto& f) { f.stroke("yellow", 100, 100, 900, 200); }, [](auto& f) { f.page(3); }, [](auto& f) { f.fill(0xFFFF3366, 540, 600); },
          [](auto& f) { f.stroke("flower", 100, 1000, 900, 1100); }, [](auto& f) { f.page(5); }, [](auto& f) { f.page(2); }}},
    };
    for (const auto& seq : sequences) {
        EditSequences f;
        f.SetUp();
        std::vector<Content> states{f.now()};
        for (const auto& step : seq.steps) {
            step(f);
            states.push_back(f.now());
        }
        const std::string name = seq.name;
        ASSERT_EQ(f.editor.Steps(), seq.steps.size()) << name << ": one step each";
        for (size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(f.editor.Undo()) << name;
            f.expectSame(states[i - 1], f.now(), name + ": undo to " + std::to_string(i - 1));
        }
        EXPECT_FALSE(f.editor.CanUndo()) << name;
        EXPECT_FALSE(f.editor.Undo()) << name;
        for (size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(f.editor.Redo()) << name;
            f.expectSame(states[i], f.now(), name + ": redo to " + std::to_string(i));
        }
        EXPECT_FALSE(f.editor.CanRedo()) << name;
        // A new step after going back forgets the steps ahead.
        f.editor.Undo();
        f.stroke("red", 10, 10, 200, 10);
        EXPECT_FALSE(f.editor.CanRedo()) << name;
    }
}

TEST_F(EditorFixture, AHundredStepsGoBackAndATouchThatChangesNothingIsNoStep) {
    int notices = 0;
    editor.HistoryChanged = [&] { ++notices; };
    for (int i = 0; i < 130; ++i) stroke("blue", 20 + 7 * i, 50 + 9 * i, 60 + 7 * i, 60 + 9 * i);
    EXPECT_EQ(notices, 130);
    EXPECT_EQ(editor.Steps(), PictureEditor::kSteps);
    const size_t all = canvas.ElementCount();
    for (size_t i = 0; i < PictureEditor::kSteps; ++i) ASSERT_TRUE(editor.Undo());
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_LT(canvas.ElementCount(), all);
    while (editor.Redo()) {}
    EXPECT_EQ(canvas.ElementCount(), all);
    // The eraser where nothing is changes nothing: no step.
    stroke("black", 1070, 1310, 1071, 1311);
    EXPECT_EQ(editor.Steps(), PictureEditor::kSteps);
    EXPECT_FALSE(editor.CanRedo());
}

TEST_F(EditorFixture, AFillComesBackOnTheSamePageAtEveryDrawAreaSize) {
    page(3);
    fill(0xFF2A9DFF, 540, 600);
    const auto model = editor.Capture();
    ASSERT_EQ(model.fills.size(), 1u);
    const auto blueShare = [](const platform::Picture& p) {
        int64_t n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) n += p.getPixel32(x, y) == 0xFF2A9DFF;
        return double(n) / (double(p.width()) * p.height());
    };
    const double own = blueShare(*shown());
    ASSERT_GT(own, 0.002);
    // At three other sizes, of other proportions too, the same share of the page is blue.
    for (auto [w, h] : {std::pair{720.0, 816.34}, {1620.0, 1980.0}, {1080.0, 1100.0}}) {
        const auto there = PictureEditor::Resized(model, w, h);
        ASSERT_EQ(there.fills.size(), 1u);
        build(w, h);
        editor.ApplyPage(there);
        const auto pic = shown();
        const auto fit = ColoringPages::PageFit(3, w, h), ownFit = ColoringPages::PageFit(3, 1080, 1320);
        // The page's share of the draw area differs with the proportions; the blue's share of the page does not.
        const double pageShare = fit.scale * fit.scale / (ownFit.scale * ownFit.scale) * (1080.0 * 1320) / (w * h);
        EXPECT_NEAR(blueShare(*pic) / pageShare, own, own * 0.05) << w << "x" << h;
        EXPECT_EQ(pic->getPixel32(int(there.fills[0].x), int(there.fills[0].y)), 0xFF2A9DFFu) << w << "x" << h;
        // And back at the first size from there, the touch lands where it was.
        const auto back = PictureEditor::Resized(there, 1080, 1320);
        EXPECT_NEAR(back.fills[0].x, 540, 1e-6);
        EXPECT_NEAR(back.fills[0].y, 600, 1e-6);
    }
}

} // namespace
