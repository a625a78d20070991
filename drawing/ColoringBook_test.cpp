// The coloring book chooser: paging nine thumbnails at a time with wrap-around, the page counter, choosing a page
// and closing. Presses go through the stage as a finger's would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "drawing/ClassColoringBookForm.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "platform/display/Renderer.h"
#include "platform/testing/TestRuntime.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

namespace fs = std::filesystem;
using GV = GlobalVarContainer;

namespace {

// Made-up page graphics with a known number of looks; each look is a plain coloured card.
void WritePageClass(const fs::path& graphics, const std::string& name, int looks) {
    // The folder has to exist before the loop opens its files, because an ofstream does not create
    // missing directories.
    fs::create_directories(graphics / name);
    for (int i = 1; i <= looks; ++i) {
        std::ofstream f(graphics / name / (std::to_string(i) + ".svg"));
        f << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"540\" height=\"660\" viewBox=\"0 0 540 660\">"
          << "<rect x=\"20\" y=\"20\" width=\"500\" height=\"620\" fill=\"#" << std::hex << (0x102030 * i % 0xFFFFFF)
          << "\"/></svg>\n";
    }
}

// A temporary application directory: the real graphics and fonts linked in, plus made-up page graphics of 20 and
// 9 looks. The shell's layers are laid out as in the app: coloring, outline and drawing layer, and the shell's
// answers to "LOAD_FILE" (load the page) and "CLOSE_COLORINGBOOK" (take the form away) are wired on the stage.
class ChooserFixture : public ::testing::Test {
protected:
    ChooserFixture() {
        // Each fixture gets a directory with a random name, so that test processes running side by
        // side do not write into each other's graphics.
        std::random_device rd;
        appDir_ = fs::temp_directory_path() / ("glimmer-book-" + std::to_string(rd()) + std::to_string(rd()));
        // Made absolute because a relative symlink target is resolved from the link's own folder,
        // not from the working directory.
        const auto real = fs::absolute(platform::testing::TestRuntime::appDir());
        // A real directory with its entries linked one by one: were it a single link, the made-up
        // page graphics below would be written into the real graphics folder.
        fs::create_directories(appDir_ / "graphics");
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(real / "graphics", ec))
            fs::create_directory_symlink(entry.path(), appDir_ / "graphics" / entry.path().filename(), ec);
        fs::create_directory_symlink(real / "fonts", appDir_ / "fonts", ec);
        // Twenty looks make two full chooser pages of nine and a last one of two; nine looks fill
        // exactly one page.
        WritePageClass(appDir_ / "graphics", "TestBook20", 20);
        WritePageClass(appDir_ / "graphics", "TestBook9", 9);
        // Copied into a string, since the setenv below may invalidate the pointer that getenv
        // returned. If the variable is not set, oldAppDir_ stays empty and the destructor unsets
        // it again.
        if (const char* old = std::getenv("GLIMMER_APP_DIR")) oldAppDir_ = old;
        setenv("GLIMMER_APP_DIR", appDir_.c_str(), 1);
        // The globals outlive a single test, so they are reset before this fixture's sizes are
        // written; the other way round the reset could undo them.
        GV::ResetForTests();
        rt_ = std::make_unique<platform::testing::TestRuntime>();
        GV::_stageWidth = 1080;
        GV::_stageHeight = 1920;
        // The draw area's size must be in place before the first page is loaded, because LoadPage
        // fits the art to it and makes its pictures that large.
        GV::DrawAreaWidth = 1080;
        GV::DrawAreaHeight = 1320;
        // At "low" the pages are drawn without anti-aliasing, which lets the tests compare exact
        // pixel values. LoadPage reads the quality, so it is set before the first load.
        rt().stage().setQuality("low");

        for (auto* l : {&coloring, &outline, &inner}) {
            *l = std::make_shared<platform::Sprite>();
            (*l)->setPosition(0, 100);
            rt().stage().addChild(*l);
        }
        // The outline lies above the coloring layer and must not become the target of presses
        // meant for what is beneath it.
        outline->setMouseEnabled(false);
        GlowCanvas::Hooks hooks;
        hooks.SetColoringMode = [this](bool on) { pages.SetColoringMode(on); };
        hooks.ResetColoring = [this] { pages.ResetToUnfilledPage(); };
        // The canvas is attached before the pages load anything, because LoadPage starts by
        // clearing the canvas's drawing.
        canvas.Attach(inner, hooks);
        canvas.PrepareLocationMatrix();
        pages.Attach(coloring, outline, inner, canvas, 32);
        CustomEvent first(CustomEvent::LOAD_FILE);
        first.ColoringPageNumber = 1;
        // Called directly and before the listeners are added, so that this first load leaves no
        // entry in `sent`.
        pages.EventLoadColoringPage(first);

        conns_ += rt().stage().addEventListener(CustomEvent::LOAD_FILE, [this](platform::Event& e) {
            auto& ce = dynamic_cast<CustomEvent&>(e);
            // Noted before the page loads, so `sent` keeps the order of the events. An event
            // without a number is noted as -1, though the loader would show page 1 for it.
            sent.push_back("LOAD_FILE " + std::to_string(static_cast<int>(ce.ColoringPageNumber.value_or(-1))));
            pages.EventLoadColoringPage(ce);
        });
        conns_ += rt().stage().addEventListener(CustomEvent::CLOSE_COLORINGBOOK, [this](platform::Event&) {
            sent.push_back("CLOSE_COLORINGBOOK");
            // This takes the form off the stage but does not end its life: `form` still holds it,
            // so tests can go on calling it after it has closed.
            if (form) form->removeFromParent();
        });
    }
    // Taken down in dependency order: the form and the stage listeners go while the runtime still
    // exists, then the runtime, then the environment variable is restored. The directory goes
    // last; remove_all deletes the links themselves and leaves the real graphics and fonts they
    // point to.
    ~ChooserFixture() override {
        if (form) form->Destroy();
        form.reset();
        conns_.clear();
        rt_.reset();
        if (oldAppDir_) setenv("GLIMMER_APP_DIR", oldAppDir_->c_str(), 1);
        else unsetenv("GLIMMER_APP_DIR");
        std::error_code ec;
        fs::remove_all(appDir_, ec);
    }

    platform::testing::TestRuntime& rt() { return *rt_; }

    void open(std::optional<std::string> pageGraphic = std::nullopt) {
        form = pageGraphic ? std::make_shared<ClassColoringBookForm>(*pageGraphic) : std::make_shared<ClassColoringBookForm>();
        // The form has to be on the stage before the helpers below are used; one that was never
        // placed has nothing to show.
        rt().stage().addChild(form);
    }

    platform::SpritePtr part(const std::string& name) { return form->Gra->child<platform::Sprite>(name); }
    platform::ClipPtr thumb(int n) { return part("Book" + std::to_string(n))->child<platform::Clip>("book"); }

    // A press and release at the centre of a part of the form's artwork, through the stage.
    void press(const std::string& name) {
        // A fatal assertion leaves this helper but not the test that called it, so the test goes
        // on after a missing part has been reported.
        auto p = part(name);
        ASSERT_TRUE(p) << name;
        // The bounds are taken once, before the press, so the release falls on the same point even
        // if the press has changed or closed the form.
        const auto b = p->getBounds();
        rt().stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        rt().stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }

    std::string num() { return form->Gra->child<platform::TextField>("Num")->text(); }

    // The looks the thumbnails show, 0 for a hidden one.
    std::vector<int> looks() {
        std::vector<int> out;
        // Looks are numbered from 1, so 0 cannot be mistaken for a shown one.
        for (int n = 1; n <= 9; ++n) out.push_back(part("Book" + std::to_string(n))->visible() ? thumb(n)->currentFrame() : 0);
        return out;
    }

    uint32_t coloringPixel(int x, int y) {
        // The layer is drawn by itself with an identity matrix, so x and y count from the draw
        // area's corner, without the layer's offset of 100 on the stage.
        auto p = platform::Picture::create(1080, 1320);
        platform::Renderer::drawInto(*p, *coloring, platform::Matrix{}, true, true);
        return p->getPixel32(x, y);
    }

    fs::path appDir_;
    std::optional<std::string> oldAppDir_;
    std::unique_ptr<platform::testing::TestRuntime> rt_;
    platform::SpritePtr coloring, outline, inner;
    // Declared before `pages`, which keeps a pointer to it, so the canvas is destroyed after them.
    GlowCanvas canvas;
    ColoringPages pages;
    std::shared_ptr<ClassColoringBookForm> form;
    std::vector<std::string> sent;
    platform::Connections conns_;
};

TEST_F(ChooserFixture, TwentyLooksMakeThreeChooserPagesThatWrapBothWays) {
    open("TestBook20");
    EXPECT_EQ(form->totalLooks(), 20);
    // Chooser page k begins at look 9 * (k - 1) + 1, which gives 1, 10 and 19 for twenty looks.
    EXPECT_EQ(form->FirstPageIndex, (std::vector<int>{1, 10, 19}));
    EXPECT_EQ(num(), "1/3");
    EXPECT_EQ(looks(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    press("HandLeft"); // back from the first page: the last
    EXPECT_EQ(num(), "3/3");
    EXPECT_EQ(looks(), (std::vector<int>{19, 20, 0, 0, 0, 0, 0, 0, 0}));

    press("HandRight"); // on from the last page: the first
    EXPECT_EQ(num(), "1/3");
    press("HandRight");
    EXPECT_EQ(num(), "2/3");
    // Seven of these thumbnails were hidden on the last page earlier on, so this also checks that
    // they are shown again.
    EXPECT_EQ(looks(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18}));
    press("HandRight");
    EXPECT_EQ(num(), "3/3");
    press("HandLeft");
    EXPECT_EQ(num(), "2/3");
    EXPECT_TRUE(sent.empty()) << "paging neither loads nor closes";
}

TEST_F(ChooserFixture, NineLooksMakeOneChooserPageThatPagingKeeps) {
    open("TestBook9");
    EXPECT_EQ(num(), "1/1");
    // With one chooser page, stepping on and stepping back both wrap to that same page.
    for (const char* hand : {"HandRight", "HandLeft", "HandLeft"}) {
        press(hand);
        EXPECT_EQ(num(), "1/1") << hand;
        EXPECT_EQ(looks(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << hand;
    }
}

TEST_F(ChooserFixture, AHiddenThumbnailTakesNoPressAndAShownOneSendsItsLook) {
    open("TestBook20");
    press("HandLeft"); // 3/3: looks 19 and 20, the rest hidden
    press("Book3");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(form->visible());
    // The second thumbnail of the third chooser page stands for look 19 + 1 = 20.
    press("Book2");
    EXPECT_EQ(sent, (std::vector<std::string>{"LOAD_FILE 20", "CLOSE_COLORINGBOOK"}));
    EXPECT_FALSE(form->visible());
}

TEST_F(ChooserFixture, TheFirstThumbnailOfTheFirstPageLoadsTheBlankPage) {
    pages.ColoringSelectedColor = 0xFF00AA00;
    CustomEvent e(CustomEvent::LOAD_FILE);
    e.ColoringPageNumber = 3;
    pages.EventLoadColoringPage(e);
    // Starts from a page with visible art, so that the hidden book checked at the end is the
    // result of the choice.
    ASSERT_TRUE(pages.book->visible());

    open(); // the app's own pages
    EXPECT_GE(form->totalLooks(), 24);
    EXPECT_EQ(thumb(1)->currentFrame(), 1);
    press("Book1");
    EXPECT_EQ(sent, (std::vector<std::string>{"LOAD_FILE 1", "CLOSE_COLORINGBOOK"}));
    EXPECT_EQ(pages.book->currentFrame(), 1);
    EXPECT_FALSE(pages.book->visible());
    // The blank page has no lines to stop the fill that starts at (1, 1), so it reaches the centre
    // as well. That fill is black whatever colour is selected.
    EXPECT_EQ(coloringPixel(540, 660), 0xFF000000u) << "the blank page: all of the draw area black";
    EXPECT_EQ(coloringPixel(1, 1), 0xFF000000u);
}

// Something drawn, a area coloured on page 3; then either a choice of page 5 or the close button.
class ChooserOverWorkFixture : public ChooserFixture {
protected:
    // Done here and not in a constructor, because fatal assertions need a function returning void;
    // if one fails, the test body is not run.
    void SetUp() override {
        CustomEvent e(CustomEvent::LOAD_FILE);
        e.ColoringPageNumber = 3;
        pages.EventLoadColoringPage(e);
        // A transparent pixel of the unfilled page outside the background region: inside a closed area.
        auto marked = pages.InnerColoringSource->clone();
        // Works on a copy, as the unfilled page is shared with the outline and is the source of
        // later fills. With the background black, a pixel that is still 0 must lie in an area
        // closed off by lines.
        marked->floodFill(1, 1, 0xFF000000);
        // Tries every seventh pixel both ways. The break leaves just the inner loop; the test of
        // x_ ends the outer one.
        for (int y = 0; y < marked->height() && x_ < 0; y += 7)
            for (int x = 0; x < marked->width(); x += 7)
                if (marked->getPixel32(x, y) == 0) {
                    x_ = x;
                    y_ = y;
                    break;
                }
        ASSERT_GE(x_, 0);
        pages.ColoringFloodFill(x_, y_, 0xFFFF3366);
        pages.FlattenColoring();
        ASSERT_EQ(coloringPixel(x_, y_), 0xFFFF3366u);
        // An empty sprite stands in for a stroke, kept in a member so that a test can tell whether
        // this very object is still in the layer.
        stroke_ = std::make_shared<platform::Sprite>();
        inner->addChild(stroke_);
        open();
    }
    int x_ = -1, y_ = -1;
    platform::SpritePtr stroke_;
};

TEST_F(ChooserOverWorkFixture, ChoosingAPageClearsTheDrawingAndTheColoring) {
    press("Book5");
    EXPECT_EQ(sent, (std::vector<std::string>{"LOAD_FILE 5", "CLOSE_COLORINGBOOK"}));
    EXPECT_EQ(pages.book->currentFrame(), 5);
    EXPECT_EQ(inner->numChildren(), 0);
    EXPECT_EQ(canvas.ElementCount(), 0u);
    // LoadPage empties the layer and adds one picture of the loaded page, so the earlier fill has
    // no layer left.
    EXPECT_EQ(coloring->numChildren(), 1);
    EXPECT_NE(coloringPixel(x_, y_), 0xFFFF3366u);
    EXPECT_EQ(coloringPixel(1, 1), 0xFF000000u);
}

TEST_F(ChooserOverWorkFixture, TheCloseButtonLeavesTheCanvasAsItWas) {
    press("CloseBook");
    EXPECT_EQ(sent, (std::vector<std::string>{"CLOSE_COLORINGBOOK"}));
    EXPECT_FALSE(form->visible());
    EXPECT_EQ(pages.book->currentFrame(), 3);
    ASSERT_EQ(inner->numChildren(), 1);
    EXPECT_EQ(inner->getChildAt(0), stroke_);
    EXPECT_EQ(coloringPixel(x_, y_), 0xFFFF3366u);
}

TEST_F(ChooserFixture, OnlyTheCloseButtonItselfCloses) {
    open("TestBook9");
    auto close = part("CloseBook");
    ASSERT_TRUE(close);
    // The expected width of 140 is in the artwork's own units, so both it and the tolerance are
    // scaled: at a scale of 2 that would be 280, give or take 4.
    const double s = form->Gra->scaleX();
    EXPECT_NEAR(close->getBounds().width, 140 * s, 2 * s) << "the button's own size, not a box from the corner";
    // Presses on the header, between the artwork's corner and the button: the chooser stays open.
    const auto g = form->Gra->getBounds(), c = close->getBounds();
    // Three near misses: close to the artwork's top left corner, a fifth of the button's width to
    // its left, and a tenth of its height below it.
    for (const auto& [x, y] : {std::pair{g.x + 0.1 * g.width, g.y + 0.03 * g.height},
                               std::pair{c.x - 0.2 * c.width, c.y + c.height / 2},
                               std::pair{c.x + c.width / 2, c.y + c.height + 0.1 * c.height}}) {
        rt().stage().pointerDown(x, y);
        rt().stage().pointerUp(x, y);
        EXPECT_TRUE(sent.empty()) << x << "," << y;
    }
    EXPECT_TRUE(form->visible());
    // Shows that the form still answered presses, so the silence before came from where they
    // landed.
    press("CloseBook");
    EXPECT_EQ(sent, (std::vector<std::string>{"CLOSE_COLORINGBOOK"}));
}

TEST_F(ChooserFixture, AClosedOrEmptiedFormSendsNothingMore) {
    open("TestBook9");
    press("CloseBook");
    ASSERT_EQ(sent.size(), 1u);
    // The handlers are called directly, since the form has left the stage and a press can no
    // longer reach it.
    form->ClickBook4();
    form->CloseForm();
    // The fixture's destructor calls Destroy once more, so a second call has to be harmless.
    form->Destroy();
    form->ClickBook1();
    form->MovePageUp();
    form->ShowCurrent();
    EXPECT_EQ(sent.size(), 1u);

    // A form never placed on the stage has nothing to show or choose.
    ClassColoringBookForm loose("TestBook9");
    loose.ShowCurrent();
    loose.MovePageDown();
    loose.ClickBook(1);
    // 0 and 10 lie just outside the thumbnail numbers 1 to 9.
    loose.ClickBook(0);
    loose.ClickBook(10);
    EXPECT_EQ(sent.size(), 1u);
}

} // namespace
