// The picture tools and the gallery driven whole, headless: where the four buttons stand, what the save button
// writes, and the gallery of saved pictures (order, dimmed pictures without a model, thumbnails, scrolling,
// deleting past the grown-up's gate, back).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <fstream>

#include "app/SavedPictures.h"
#include "core/GlobalVarContainer.h"
#include "drawing/GlowCanvas.h"
#include "drawing/KeptPicture.h"
#include "gallery/ClassGalleryForm.h"
#include "gallery/SavedPictures.h"
#include "parental_gate/ClassParentalGate.h"
#include "platform/display/Clip.h"
#include "platform/display/Stage.h"
#include "platform/raster/Picture.h"
#include "tests/support/AppHarness.h"

using GV = GlobalVarContainer;
using glimmer_test::AppHarness;
namespace fs = std::filesystem;

namespace {

// Names the harness looks the buttons up by; the layout test also compares each of them with the
// other three.
const char* const kTools[] = {"ButUndo", "ButRedo", "ButSave", "ButGallery"};

// `app` has to stay the first member, since `home` and `folder` are initialised from its storage
// folder. The fixture leaves the app unstarted, so a test can change settings or put pictures in
// the folder before the screen is built.
struct GalleryTest : ::testing::Test {
    AppHarness app;
    fs::path home = app.rt().storageDir() / "home"; // no pictures folder: saves go to the storage folder
    fs::path folder = app.rt().storageDir();

    // Pins what saving takes from the environment: HOME points to an empty folder, no
    // XDG_CONFIG_HOME leads elsewhere, and local time is UTC, because the tests expect exact times
    // in file names. The changes hold for the whole process and are not put back.
    void SetUp() override {
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        setenv("TZ", "UTC", 1);
        tzset();
        // The lambda keeps `this`, which is sound because the app holding it is a member of the
        // same fixture.
        app.rt().rt().setPictureSaver([this](const fs::path& file, std::string& error) {
            return savePicture(app.rt().rt(), file, error);
        });
    }
    // The 4000 ms also decide a file name: a save shortly after one stroke, about 4100 ms in, is
    // expected as "00-00-04". A longer wait here would change the names two tests look for.
    void startMainScreen() {
        app.start();
        app.advance(4000);
    }
    // Draws one stroke 300 px to the right and 40 px down, with `y` counted from the top of the
    // draw area. The main screen must be up, as "Inner" is used without a null check.
    void stroke(double y) {
        const double top = app.find("Inner")->getBounds().y;
        auto& stage = app.rt().stage();
        stage.pointerDown(200, top + y);
        stage.pointerMove(500, top + y + 40);
        stage.pointerUp(500, top + y + 40);
        app.advance(100);
    }
    // `n` saved pictures, one second apart, the newest last; those whose index `withModel` accepts get a model.
    std::vector<fs::path> savePictures(int n, bool (*withModel)(int)) {
        // The files come back oldest first, the reverse of the gallery's order: of 40 pictures,
        // gallery item 0 is files[39].
        std::vector<fs::path> files;
        // One model without elements serves every picture; the tests using it need only that the
        // model file is there.
        PictureModel model;
        model.drawAreaWidth = 1080;
        model.drawAreaHeight = 1320.06;
        for (int i = 0; i < n; ++i) {
            const fs::path png = newPictureFile(app.rt().storage(), folder, 1767225600000 + int64_t(i) * 1000);
            // Each picture is one flat colour that tells its index: i * 6 goes into bits 16 to 23,
            // so picture 39 gives 234, or 0xEA, and the pixel 0xFFEA0040. Up to index 42 the
            // product fits those eight bits.
            auto picture = platform::Picture::create(108, 132, 0xFF000000 | uint32_t(i * 6) << 16 | 0x40);
            EXPECT_TRUE(app.rt().storage().writeBytes(png, picture->encodePng()));
            if (withModel(i)) {
                EXPECT_TRUE(app.rt().storage().writeBytes(pictureModelFile(png), KeptPicture::Encode(model)));
            }
            files.push_back(png);
        }
        return files;
    }
    // A failed tap is only recorded here and the result may be null, so callers assert on it
    // before use.
    std::shared_ptr<ClassGalleryForm> openGallery() {
        EXPECT_TRUE(app.tap("ButGallery"));
        app.advance(100);
        return app.find<ClassGalleryForm>("ClassGalleryForm");
    }
    // Looks at the folder itself and not below it, so files in the thumbnail cache folder are not
    // counted.
    int pngs() {
        int n = 0;
        for (const auto& e : fs::directory_iterator(folder)) n += e.path().extension() == ".png";
        return n;
    }
};

bool always(int) { return true; }
// Edges that only touch do not overlap: a rectangle ending at x = 100 and one starting at x = 100
// give false.
bool overlap(const platform::Rect& a, const platform::Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}
std::string text(const platform::Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}
// With 40 pictures the newest has index 39, so the gallery's first item is one without a model.
bool evenOnes(int i) { return i % 2 == 0; }

} // namespace

// The "off" case must run first: it fills `reference` with the places the two later cases are held
// to. Against an empty map every comparison would fail.
TEST_F(GalleryTest, TheToolsStandInTheFreeStripOrDownTheCanvasEdgeAndMoveNothingElse) {
    struct Case {
        const char* what;
        bool tools, ads;
    } cases[] = {{"off", false, false}, {"strip, no ad network", true, false}, {"column, an ad network", true, true}};
    std::map<std::string, std::string> reference;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an app of its own, since both settings are made before start() builds
        // the screen; the fixture's app stays unstarted.
        AppHarness run;
        run.rt().rt().settings().pictureTools = c.tools;
        run.rt().ads().settings.supported = c.ads;
        run.start();
        run.advance(4000);
        std::vector<std::string> existing = {"ButColors", "ButColorsChange", "ButColoringPage", "music", "Inner", "InnerBackGround"};
        for (int i = 1; i <= 17; ++i) existing.push_back("EffectIcon" + std::to_string(i));
        for (const auto& name : existing) {
            ASSERT_TRUE(run.find(name)) << name;
            const std::string b = text(run.find(name)->getBounds());
            if (!c.tools) reference[name] = b;
            else EXPECT_EQ(b, reference[name]) << name << " keeps its place and size";
        }
        for (const char* tool : kTools) {
            auto clip = run.find<platform::Clip>(tool);
            // With the tools off, none of the buttons may exist at all, hidden or otherwise.
            ASSERT_EQ(static_cast<bool>(clip), c.tools) << tool;
            if (!clip) continue;
            const auto b = clip->getBounds();
            EXPECT_GE(b.width, GV::ButtonSize) << "at least as big as a brush icon";
            if (!c.ads) {
                EXPECT_LE(b.y + b.height, GV::StartYOfGame) << tool << " lies in the strip above the canvas";
            } else {
                EXPECT_GE(b.y, GV::StartYOfGame) << tool << " lies below the banner's strip";
                EXPECT_GE(b.x, GV::_stageWidth - 2 * GV::ButtonSize) << tool << " lies at the canvas's right edge";
                EXPECT_LE(b.y + b.height, run.find("ButColors")->getBounds().y);
            }
            for (const char* other : kTools) {
                if (std::string(other) == tool) continue;
                EXPECT_FALSE(overlap(b, run.find(other)->getBounds())) << tool << " / " << other;
            }
        }
        if (!c.tools) continue;
        // Nothing to undo or redo at the start: both dimmed, until the history says otherwise.
        EXPECT_EQ(run.find<platform::Clip>("ButUndo")->currentFrame(), 2);
        EXPECT_EQ(run.find<platform::Clip>("ButRedo")->currentFrame(), 2);
        // The first flag is for undo and the second for redo, so only the undo button goes to
        // frame 1.
        run.shell().ShowUndoState(true, false);
        EXPECT_EQ(run.find<platform::Clip>("ButUndo")->currentFrame(), 1);
        EXPECT_EQ(run.find<platform::Clip>("ButRedo")->currentFrame(), 2);
    }
}

TEST_F(GalleryTest, TheSaveButtonSavesAsCtrlSDoesWithThePicturesModelBesideIt) {
    startMainScreen();
    stroke(300);
    const auto elements = app.shell().Canvas->ElementsInDrawingOrder().size();
    ASSERT_GT(elements, 0u);
    ASSERT_TRUE(app.tap("ButSave"));
    EXPECT_TRUE(app.find("SaveFeedback")) << "the same feedback as Ctrl+S";
    const fs::path png = folder / "Glimmer 2026-01-01 00-00-04.png";
    ASSERT_TRUE(fs::exists(png));
    const auto model = app.rt().storage().readBytes(pictureModelFile(png), uint64_t(256) << 20);
    ASSERT_TRUE(model);
    const auto decoded = KeptPicture::Decode(*model);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->elements.size(), elements);
    // Holds only while nothing is drawn between the save and this line, as the shell encodes the
    // canvas as it is now.
    EXPECT_EQ(*model, app.shell().PictureModelBytes());
    auto saved = platform::Picture::decodePng(*app.rt().storage().readBytes(png, uint64_t(256) << 20));
    ASSERT_TRUE(saved);
    // The picture covers whole pixel rows, the top rounded down and the bottom up. An area from
    // 300.5 with height 100.2 would end at 400.7 and give 401 - 300 = 101 rows.
    EXPECT_EQ(saved->height(), int(std::ceil(GV::StartYOfGame + GV::DrawAreaHeight)) - int(GV::StartYOfGame));
    // A second save within the second keeps both, each with its own model.
    ASSERT_TRUE(app.tap("ButSave"));
    EXPECT_TRUE(fs::exists(folder / "Glimmer 2026-01-01 00-00-04 (2).png"));
    EXPECT_TRUE(fs::exists(folder / "Glimmer 2026-01-01 00-00-04 (2).kept"));
}

TEST_F(GalleryTest, TheGalleryShowsSavedPicturesNewestFirstDimsThoseWithoutAModelAndScrolls) {
    const auto files = savePictures(40, evenOnes);
    startMainScreen();
    auto gallery = openGallery();
    ASSERT_TRUE(gallery);
    EXPECT_FALSE(app.find("GalleryEmpty"));
    ASSERT_EQ(gallery->Items().size(), 40u);
    for (size_t i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const auto& item = gallery->Items()[i];
        EXPECT_EQ(item.picture, files[39 - i]) << "newest first";
        EXPECT_EQ(item.tile->name(), "GalleryItem" + std::to_string(i));
        // Item 0 is files[39], an odd index without a model, so it is not openable; item 1 is
        // files[38] and is.
        EXPECT_EQ(item.openable, (39 - i) % 2 == 0);
        EXPECT_EQ(item.tile->alpha() < 1, !item.openable) << "a picture without its model shows dimmed";
    }
    app.advance(500);
    const int shown = gallery->ThumbnailsShown();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 40) << "those far out of sight wait";
    const auto& first = gallery->Items()[0];
    ASSERT_TRUE(first.thumb->picture());
    // Shrinking a flat colour leaves it unchanged, so any pixel inside proves which picture the
    // thumbnail came from.
    EXPECT_EQ(first.thumb->picture()->getPixel32(3, 3), 0xFF000000u | uint32_t(39 * 6) << 16 | 0x40u) << "the picture itself, shrunk";
    EXPECT_EQ(app.rt().storage().list(folder / ClassGalleryForm::kCacheFolder).size(), size_t(shown)) << "cached in the storage folder";

    // A drag scrolls and opens nothing; the thumbnails further down come.
    auto& stage = app.rt().stage();
    const auto b = first.tile->getBounds();
    stage.pointerDown(b.x + b.width / 2, 1500);
    // The finger goes from 1500 to 300 in steps of 50, and the scroll must equal those 1200 px
    // exactly: nothing is lost to a drag threshold and nothing is added after release.
    for (double y = 1450; y >= 300; y -= 50) stage.pointerMove(b.x + b.width / 2, y);
    stage.pointerUp(b.x + b.width / 2, 300);
    app.advance(500);
    EXPECT_NEAR(gallery->Scroll(), 1200, 1e-9);
    EXPECT_TRUE(app.find("ClassGalleryForm"));
    EXPECT_GT(gallery->ThumbnailsShown(), shown);
    // A tap on a dimmed picture leaves the gallery open.
    ASSERT_TRUE(app.tap("GalleryItem" + std::to_string(gallery->Items()[7].openable ? 8 : 7)));
    // Item 7 is files[32], which has a model, so the tap above went to item 8, files[31], which
    // has none.
    EXPECT_TRUE(app.find("ClassGalleryForm"));

    // Back closes it.
    EXPECT_TRUE(stage.back());
    app.advance(100);
    EXPECT_FALSE(app.find("ClassGalleryForm"));
}

TEST_F(GalleryTest, AnEmptyGalleryShowsItsEmptyFrameAndTheCloseButtonCloses) {
    startMainScreen();
    auto gallery = openGallery();
    ASSERT_TRUE(gallery);
    EXPECT_TRUE(gallery->Items().empty());
    EXPECT_TRUE(app.find("GalleryEmpty"));
    ASSERT_TRUE(app.tap("GalleryClose"));
    app.advance(100);
    EXPECT_FALSE(app.find("ClassGalleryForm"));
}

TEST_F(GalleryTest, DeletingAsksTheGrownUpAndTakesThePictureItsModelAndItsThumbnail) {
    app.rt().rt().settings().parentalGate = true;
    const auto files = savePictures(3, always);
    startMainScreen();
    auto gallery = openGallery();
    ASSERT_TRUE(gallery);
    app.advance(300);
    const auto cache = folder / ClassGalleryForm::kCacheFolder;
    // The baseline for the later count of 2: all three thumbnails must be cached before one is
    // deleted.
    ASSERT_EQ(app.rt().storage().list(cache).size(), 3u);

    // Closing the gate, or back, deletes nothing; back then closes the gallery only at the second press.
    ASSERT_TRUE(app.tap("GalleryDelete0"));
    ASSERT_TRUE(app.find("ParentalGate"));
    ASSERT_TRUE(app.tap("GateClose"));
    EXPECT_FALSE(app.find("ParentalGate"));
    ASSERT_TRUE(app.tap("GalleryDelete0"));
    EXPECT_TRUE(app.rt().stage().back());
    EXPECT_FALSE(app.find("ParentalGate"));
    EXPECT_TRUE(app.find("ClassGalleryForm")) << "back closed the gate, not the gallery";
    // Checked after both ways out of the gate, the close button and back.
    EXPECT_EQ(pngs(), 3);

    // The right answer deletes the newest picture, and the others move up.
    ASSERT_TRUE(app.tap("GalleryDelete0"));
    auto gate = app.find<ClassParentalGate>("ParentalGate");
    ASSERT_TRUE(gate);
    // The digits are typed in order with no confirming key, so the last one sets off the deletion.
    // The local `gate` keeps the form alive while its digits are read, even if it closes
    // meanwhile.
    for (int d : gate->Digits()) ASSERT_TRUE(app.tap("GateKey" + std::to_string(d)));
    app.advance(300);
    EXPECT_FALSE(fs::exists(files[2]));
    EXPECT_FALSE(fs::exists(pictureModelFile(files[2])));
    EXPECT_EQ(pngs(), 2);
    // The gallery object opened before the deletion is still the one in use; its list shrinks in
    // place.
    ASSERT_EQ(gallery->Items().size(), 2u);
    EXPECT_EQ(gallery->Items()[0].picture, files[1]);
    EXPECT_EQ(app.rt().storage().list(cache).size(), 2u) << "its thumbnail went with it";
    // Tiles are numbered afresh from 0, so with two pictures left the highest name is
    // GalleryItem1.
    EXPECT_FALSE(app.find("GalleryItem2"));
}

TEST_F(GalleryTest, ATapOpensTheSavedPictureAsOneStepAndADamagedModelOpensNothing) {
    startMainScreen();
    stroke(300);
    ASSERT_TRUE(app.tap("ButSave"));
    app.advance(2000);
    const auto saved = app.shell().Canvas->ElementsInDrawingOrder().size();
    ASSERT_TRUE(app.tap("EffectIcon17")); // a new page
    // Two strokes against the saved one make the element counts differ, which is how the checks
    // below tell the two pictures apart.
    stroke(700);
    stroke(900);
    const auto drawnSince = app.shell().Canvas->ElementsInDrawingOrder().size();
    ASSERT_NE(drawnSince, saved);

    // A model that is no picture: nothing changes and the gallery stays.
    const fs::path png = folder / "Glimmer 2026-01-01 00-00-04.png";
    const auto good = app.rt().storage().readBytes(pictureModelFile(png), uint64_t(256) << 20);
    ASSERT_TRUE(good);
    std::string damaged(good->begin(), good->end());
    // XOR with a value other than zero is certain to change the byte, while the file keeps its
    // length.
    damaged[damaged.size() / 2] ^= 0x5A;
    ASSERT_TRUE(app.rt().storage().writeText(pictureModelFile(png), damaged));
    ASSERT_TRUE(openGallery());
    ASSERT_TRUE(app.tap("GalleryItem0"));
    EXPECT_TRUE(app.find("ClassGalleryForm"));
    EXPECT_EQ(app.shell().Canvas->ElementsInDrawingOrder().size(), drawnSince);

    // The gallery stays open while the good bytes go back, so the next tap has to read the model
    // file anew, and the failed attempt must not have locked the item.
    ASSERT_TRUE(app.rt().storage().writeBytes(pictureModelFile(png), *good));
    ASSERT_TRUE(app.tap("GalleryItem0"));
    app.advance(100);
    EXPECT_FALSE(app.find("ClassGalleryForm"));
    EXPECT_EQ(app.shell().Canvas->ElementsInDrawingOrder().size(), saved);
    // The picture it replaced is one step back.
    EXPECT_EQ(app.find<platform::Clip>("ButUndo")->currentFrame(), 1);
    ASSERT_TRUE(app.tap("ButUndo"));
    // A single undo brings back both strokes together, so opening a picture counts as one step
    // however much it replaced.
    EXPECT_EQ(app.shell().Canvas->ElementsInDrawingOrder().size(), drawnSince);
}
