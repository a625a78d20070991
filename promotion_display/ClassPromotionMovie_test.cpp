// The campaign slideshow on picture and video files made at test time.
#include <gtest/gtest.h>

#include <fstream>

#include "core/GlobalVarContainer.h"
#include "platform/display/Stage.h"
#include "platform/media/VideoSurface.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/testing/TestRuntime.h"
#include "promotion_display/ClassPromotionMovie.h"

namespace fs = std::filesystem;
namespace fx = platform::testing;
using GV = GlobalVarContainer;
using Titles = ClassPromotionMovie::TitleMap;

namespace {

// Gives each test reset globals with German as the language, plus helpers that write real media
// files and build a slideshow from them on a clock the test moves by hand.
class PromotionMovieTest : public ::testing::Test {
protected:
    void SetUp() override {
        GV::ResetForTests();
        // Set after the reset, so that the reset can't overwrite it.
        GV::Language = "de";
        fs::create_directories(rt.storageDir());
    }
    // The file keeps the name exactly as given, upper case included, and only the format passed to
    // the writer is normalised. That lets a test pair a readable picture with an extension the
    // slideshow does not accept. The name must have an extension, because substr(1) throws on an
    // empty string.
    std::string image(const std::string& name, int w = 120, int h = 80, uint32_t rgb = 0xFF8800) {
        const fs::path p = rt.storageDir() / name;
        // A real picture whatever the name says: "x.JPG" and "x.jpeg" hold a JPEG.
        std::string format = fs::path(name).extension().string().substr(1);
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF.
        for (auto& ch : format) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (format == "jpeg") format = "jpg";
        EXPECT_TRUE(fx::writeTestImage(p, format, w, h, rgb)) << name;
        return p.string();
    }
    // Frames are 96 x 64 at 25 per second, so the default ten frames last 400 ms.
    std::string video(const std::string& name, int frames = 10) {
        const fs::path p = rt.storageDir() / name;
        EXPECT_TRUE(fx::writeTestVideo(p, fs::path(name).extension().string().substr(1), 96, 64, frames, 25)) << name;
        return p.string();
    }
    // The slideshow joins the stage before the clock runs, so the queue's completion finds it
    // there and places the items straight away. advance(0) lets the loading finish without moving
    // time, which is why tests can read DoneLoading right after this call while no flip or cue is
    // due yet.
    std::shared_ptr<ClassPromotionMovie> make(std::vector<std::string> pictures, std::optional<Titles> titles = std::nullopt,
                                              double height = 400, double width = 600, double textHeight = 100,
                                              double delay = 1000, bool onStage = true) {
        auto m = std::make_shared<ClassPromotionMovie>(std::move(pictures), std::move(titles), height, width, textHeight, delay);
        if (onStage) rt.stage().addChild(m);
        rt.advance(0);
        return m;
    }
    // The marker tells a slideshow without a title field from one whose line is empty.
    static std::string shownLine(const ClassPromotionMovie& m) { return m.TitleField ? m.TitleField->text() : "<none>"; }
    // Gives the index in Media of the one visible picture, -1 when none is visible and -2 when
    // more than one is. Videos are not in Media, so they don't affect the result.
    static int visibleImage(const ClassPromotionMovie& m) {
        int shown = -1;
        for (size_t i = 0; i < m.Media.size(); ++i) {
            if (m.Media[i]->visible()) {
                if (shown >= 0) return -2; // two at once
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }

    fx::TestRuntime rt;
};

} // namespace

// No pictures are needed, because the constructor fills Text before it loads anything. The
// French-only case has neither German nor English, so it ends in one empty line, just as having no
// titles does.
TEST_F(PromotionMovieTest, TitleLinesComeFromTheLanguageThenEnglishAndSplitAtLineEnds) {
    struct Case {
        std::optional<Titles> titles;
        std::vector<std::string> lines;
    } cases[] = {
        {Titles{{"de", "Malen\r\nund spielen"}, {"en", "Paint"}}, {"Malen", "und spielen"}},
        {Titles{{"de", "Eins\nZwei\nDrei"}}, {"Eins", "Zwei", "Drei"}},
        {Titles{{"de", "Eins\r\nZwei\nnoch"}}, {"Eins", "Zwei\nnoch"}}, // split at "\r\n" only when it is there
        {Titles{{"de", "Nur eine Zeile"}}, {"Nur eine Zeile"}},
        {Titles{{"fr", "Peindre"}, {"en", "Paint\nand play"}}, {"Paint", "and play"}},
        {Titles{{"fr", "Peindre"}}, {""}},
        {std::nullopt, {""}},
    };
    for (const auto& c : cases) {
        auto m = make({}, c.titles);
        EXPECT_EQ(m->Text, c.lines);
        m->Destroy();
    }
}

// Neither case queues a file, so item_onError never runs and the failure has to come from the end
// of PlaceItems, where nothing was added.
TEST_F(PromotionMovieTest, AnEmptyListOrOnlyUnknownExtensionsFailWithNothingPlaced) {
    struct Case {
        std::vector<std::string> pictures;
    } cases[] = {{{}}, {{image("upper.JPG"), image("x.jpeg"), rt.storageDir().string() + "/noext"}}};
    for (const auto& c : cases) {
        auto m = make(c.pictures);
        EXPECT_TRUE(m->FailedLoading);
        EXPECT_FALSE(m->DoneLoading);
        EXPECT_EQ(m->numChildren(), 0);
        for (auto t : m->PictureType) EXPECT_EQ(t, ClassPromotionMovie::ItemType::None) << "extensions compare exactly";
        m->Destroy();
    }
}

// Both names have accepted extensions, so both are queued: one has unreadable content and the
// other does not exist. Two errors for a list of two reach the limit in item_onError.
TEST_F(PromotionMovieTest, EveryItemFailingSetsFailedLoading) {
    const fs::path bad = rt.storageDir() / "bad.png";
    std::ofstream(bad) << "not a picture";
    auto m = make({bad.string(), (rt.storageDir() / "missing.mp4").string()});
    EXPECT_EQ(m->NumOfFailed, 2);
    EXPECT_TRUE(m->FailedLoading);
    EXPECT_FALSE(m->DoneLoading);
}

// The expected sizes are worked out by hand. For 1080 x 1920 in a box 720 wide and 832 high, the
// full height gives a width of 832 x 1080 / 1920 = 468, which is under 720 and so stands.
TEST_F(PromotionMovieTest, PicturesAreFittedIntoTheBoxAndTheCardFollowsTheFirst) {
    struct Case {
        int w, h;
        double boxW, boxH, textH;
        double fitW, fitH;
    } cases[] = {
        {1000, 500, 600, 400, 100, 600, 300}, // by height 800 wide, over the box: fitted by width
        {500, 1000, 600, 400, 100, 200, 400}, // by height
        {1080, 1920, 720, 832, 128, 468, 832},
        {300, 200, 600, 400, 0, 600, 400},    // smaller pictures grow to the box; no title area
    };
    for (const auto& c : cases) {
        // The table lists the box width first, but make() takes the height before the width.
        auto m = make({image("p.png", c.w, c.h)}, Titles{{"de", "Titel"}}, c.boxH, c.boxW, c.textH);
        ASSERT_TRUE(m->DoneLoading);
        EXPECT_FALSE(m->FailedLoading);
        ASSERT_EQ(m->LoadedList.size(), 1u);
        // Compared with a tolerance because Fit goes through a height-to-width ratio, which
        // floating point may not hold exactly.
        EXPECT_NEAR(m->LoadedList[0]->width(), c.fitW, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(m->LoadedList[0]->height(), c.fitH, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(m->MovieWidth, c.fitW, 1e-6);
        EXPECT_NEAR(m->ImageHeight, c.fitH, 1e-6);
        // The card is the slideshow's extent: the fitted picture and the title area under it.
        EXPECT_NEAR(m->height(), c.fitH + c.textH, 1e-6);
        EXPECT_NEAR(m->width(), c.fitW, 1e-6);
        if (c.textH == 0) {
            EXPECT_EQ(m->TitleField, nullptr);
        } else {
            ASSERT_TRUE(m->TitleField);
            EXPECT_DOUBLE_EQ(m->TitleField->y(), c.fitH);
            EXPECT_DOUBLE_EQ(m->TitleField->boxWidth(), c.fitW);
            EXPECT_DOUBLE_EQ(m->TitleField->boxHeight(), 0.4 * c.textH);
            EXPECT_EQ(m->TitleField->text(), "Titel");
        }
        m->Destroy();
    }
}

// Both pictures fill the 600 x 400 box exactly, so the card is 600 wide, and a text height of 100
// gives a base size of 30.
TEST_F(PromotionMovieTest, ALongTitleLineShrinksToTheCardWidth) {
    auto shortTitle = make({image("a.png", 600, 400)}, Titles{{"de", "Malen"}});
    auto longTitle = make({image("b.png", 600, 400)}, Titles{{"de", std::string(60, 'x')}});
    ASSERT_TRUE(shortTitle->TitleField && longTitle->TitleField);
    // Room for round(600 / 30) = 20 letters of size 30: a short line gets 30 x 1.2, a 60-letter one a third of 30.
    EXPECT_DOUBLE_EQ(shortTitle->TitleField->defaultTextFormat().size, 36);
    EXPECT_DOUBLE_EQ(longTitle->TitleField->defaultTextFormat().size, 10 * 1.2);
    EXPECT_EQ(longTitle->TitleField->defaultTextFormat().align, "center");
    EXPECT_EQ(longTitle->TitleField->defaultTextFormat().color, 0x000000u);
}

// With one picture the rotation is skipped, so it must never be hidden, while the title still
// moves on the same timer. Each turn reads before it advances: the first reading is the card as
// laid, and the next three follow one flip each.
TEST_F(PromotionMovieTest, OnePictureStaysWhileATwoLineTitleAlternates) {
    auto one = make({image("a.png")}, Titles{{"de", "Nur eins"}}, 400, 600, 100, 500);
    auto two = make({image("b.png")}, Titles{{"de", "Erste\r\nZweite"}}, 400, 600, 100, 500);
    std::vector<std::string> lines;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shownLine(*one), "Nur eins");
        EXPECT_EQ(visibleImage(*one), 0);
        EXPECT_EQ(visibleImage(*two), 0);
        lines.push_back(shownLine(*two));
        rt.advance(500);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Erste", "Zweite", "Erste", "Zweite"}));
}

TEST_F(PromotionMovieTest, TwoPicturesFlipBeneathAVideoThatShowsFromItsCuePoint) {
    // The video sits between the pictures so that the two indexes differ: b.jpg is item 2 in
    // LoadedList but item 1 in Media.
    auto m = make({image("a.png", 120, 80, 0xFF0000), video("v.mp4"), image("b.jpg", 120, 80, 0x0000FF)},
                  Titles{{"de", "Eins\nZwei"}}, 400, 600, 100, 300);
    ASSERT_TRUE(m->DoneLoading);
    ASSERT_EQ(m->LoadedList.size(), 3u);
    ASSERT_EQ(m->Media.size(), 2u) << "the video is not in the flip rotation";
    auto v = std::dynamic_pointer_cast<platform::media::VideoSurface>(m->LoadedList[1]);
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->visible()) << "hidden until its playback passes the cue point";
    EXPECT_EQ(visibleImage(*m), 0);

    rt.advance(100); // past the cue at 1 ms: the second frame (40 ms) has been shown
    EXPECT_TRUE(v->visible());
    EXPECT_EQ(m->getChildAt(m->numChildren() - 1), v) << "the video lies above every item";
    EXPECT_NEAR(v->width(), 600, 1e-6); // 96 x 64 fitted into 600 x 400
    EXPECT_NEAR(v->height(), 400, 1e-6);

    std::vector<int> shown;
    std::vector<std::string> lines;
    for (int i = 0; i < 4; ++i) {
        // The clock already stands at 100 ms, so the readings fall at 400, 700, 1000 and 1300 ms,
        // each 100 ms after a flip and never on one.
        rt.advance(300);
        shown.push_back(visibleImage(*m));
        lines.push_back(shownLine(*m));
        EXPECT_TRUE(v->visible());
        EXPECT_EQ(m->getChildAt(m->numChildren() - 1), v);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(lines, (std::vector<std::string>{"Zwei", "Eins", "Zwei", "Eins"}));
    // By now 1300 ms have gone by, enough for three full runs of 400 ms; asking for two leaves
    // some room.
    EXPECT_GE(v->passes(), 2) << "the ten-frame video (400 ms) loops";
}

// The queue finishes while the slideshow is off stage, so its handler only waits for the added
// event. The checks after addChild() come without advancing the clock, so placing must happen
// within that call.
TEST_F(PromotionMovieTest, NothingIsLaidBeforeTheSlideshowIsOnTheDisplay) {
    auto m = make({image("a.png")}, std::nullopt, 400, 600, 100, 1000, /*onStage=*/false);
    rt.advance(50);
    EXPECT_FALSE(m->DoneLoading);
    EXPECT_EQ(m->numChildren(), 0);
    rt.stage().addChild(m);
    EXPECT_TRUE(m->DoneLoading);
    EXPECT_EQ(m->LoadedList.size(), 1u);
}

TEST_F(PromotionMovieTest, DestroyStopsEverything) {
    auto m = make({image("a.png"), image("b.png"), video("v.flv")}, Titles{{"de", "A\nB"}}, 400, 600, 100, 200);
    ASSERT_TRUE(m->DoneLoading);
    // This pointer keeps the video alive after Destroy() empties LoadedList, so its state can
    // still be read.
    auto v = std::dynamic_pointer_cast<platform::media::VideoSurface>(m->LoadedList[2]);
    ASSERT_TRUE(v);
    m->Destroy();
    EXPECT_EQ(m->numChildren(), 0);
    EXPECT_FALSE(v->playing());
    EXPECT_EQ(v->picture(), nullptr);
    // No time had passed before Destroy(), so the cue at 1 ms was still to come. These 1000 ms
    // would cover it and five flips of 200 ms, and a cue that got through would have made the
    // video visible.
    rt.advance(1000); // no flip, no cue reaches the destroyed slideshow
    EXPECT_FALSE(v->visible());
}

// Runs over the campaign folders shipped with the application, one slideshow for each. A folder
// without media fails here, since DoneLoading would stay false.
TEST_F(PromotionMovieTest, EverySeedCampaignShowsAllItsMedia) {
    const fs::path seed = fx::TestRuntime::appDir() / "AND_promotion";
    int campaigns = 0, videos = 0;
    for (const char* channel : {"Self", "Aff", "AffBanner"}) {
        for (const auto& dir : fs::directory_iterator(seed / channel)) {
            if (!dir.is_directory()) continue;
            std::vector<std::string> media;
            for (const auto& f : fs::directory_iterator(dir.path())) {
                const std::string ext = f.path().extension().string();
                if (ext != ".txt" && ext != ".xml") media.push_back(f.path().string());
            }
            // Directory iteration has no fixed order; sorting makes the first item, which sizes
            // the card, the same on each run.
            std::sort(media.begin(), media.end());
            auto m = make(media);
            EXPECT_TRUE(m->DoneLoading) << dir.path();
            EXPECT_EQ(m->NumOfFailed, 0) << dir.path();
            EXPECT_EQ(m->LoadedList.size(), media.size()) << dir.path();
            // Media leaves out the videos, so the difference between the two lists is the number
            // of videos placed.
            videos += static_cast<int>(m->LoadedList.size() - m->Media.size());
            m->Destroy();
            ++campaigns;
        }
    }
    // A lower bound, so campaigns with pictures can be added freely; the video count below is
    // exact and has to change with the seed data.
    EXPECT_GE(campaigns, 11);
    EXPECT_EQ(videos, 3) << "an mp4, an avi and an flv";
}
