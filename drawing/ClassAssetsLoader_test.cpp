/*
 * Drives a ClassAssetsLoader on a test stage, frame by frame, and reads the result from three
 * places: the shared frame table of ClassElement, the log of calls made to the sound service, and
 * the number of LOADED_ASSETS events. The fixture writes the music files, prepares the brushes and
 * seeds the generator before the loader is created and placed, because the loading and the shuffle
 * depend on all three. The tests then run enough frames for the sequence to end, or break it off
 * halfway, and end tracks by hand to follow the music chain.
 */
#include "drawing/ClassAssetsLoader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "drawing/ClassElement.h"
#include "drawing/GlowCanvas.h"
#include "drawing/SheetFixture_test.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "core/Random.h"
#include "core/CustomEvent.h"

using GV = GlobalVarContainer;

namespace {

std::vector<std::string> allBrushes() { return {std::begin(ClassAssetsLoader::BrushOrder), std::end(ClassAssetsLoader::BrushOrder)}; }

// The order in the constructor matters: files first, then the brush preparation, the seed and the
// listener, and the loader last. Placed earlier, the loader could meet missing tracks or an
// unseeded shuffle.
class LoaderTest : public drawing_test::SheetFixture {
protected:
    explicit LoaderTest(std::vector<std::string> brushes = allBrushes()) : SheetFixture(std::move(brushes)) {
        // Three letters are enough as content, since the tests look at the recorded sound calls
        // and not at audio.
        for (int i = 1; i <= 10; ++i) std::ofstream(appDir_ / "assets" / ("music" + std::to_string(i) + ".mp3")) << "mp3";
        GlowCanvas canvas;
        canvas.PrepareBrushes();
        Random::ResetForTests();
        Random::RandomByNow(7);
        // Subscribed before the loader exists, so that even a report sent too early would be
        // counted.
        listening_ = rt().stage().addEventListener(CustomEvent::LOADED_ASSETS, [this](platform::Event&) { ++loaded; });
        loader = std::make_shared<ClassAssetsLoader>();
        rt().stage().addChild(loader);
    }
    std::string counterText() { return loader->preloader->child<platform::TextField>("effect")->text(); }
    std::vector<std::string> plays() {
        std::vector<std::string> out;
        for (const auto& c : rt().sound().calls())
            if (c.what == "play") out.push_back(c.track);
        return out;
    }
    // File names in the order they were registered. This is where the shuffle shows: the track
    // names run from Music1 to Music10 in order, while the file behind each name is drawn.
    std::vector<std::string> files() {
        std::vector<std::string> out;
        for (const auto& c : rt().sound().calls())
            if (c.what == "add") out.push_back(c.file.filename().string());
        return out;
    }
    std::vector<std::string> added() {
        std::vector<std::string> out;
        for (const auto& c : rt().sound().calls())
            if (c.what == "add") out.push_back(c.track);
        return out;
    }

    std::shared_ptr<ClassAssetsLoader> loader;
    platform::ScopedConnection listening_;
    int loaded = 0;
};

// The expected timetable is one brush per frame until Counter is 16, one frame for the music, and
// one more for the report.
TEST_F(LoaderTest, LoadsOneBrushPerFrameThenMusicThenReportsOnce) {
    const auto& p = *loader->preloader;
    // On the 1080 x 1920 stage the preloader takes a fifth of the width, 216, and its middle lies
    // at 540, 960.
    EXPECT_NEAR(p.width(), 0.2 * 1080, 0.5);
    EXPECT_NEAR(p.x() + p.width() / 2, 540, 0.5);
    EXPECT_NEAR(p.y() + p.height() / 2, 960, 0.5);
    // The text already reads 1 before any frame has run, while Counter is still 0.
    EXPECT_EQ(counterText(), "1");

    std::vector<std::string> seen;
    // The limit of 32 frames ends the loop if Counter never gets to 16, so a stalled loader fails
    // the test instead of hanging it.
    for (int f = 0; f < 32 && loader->Counter < 16; ++f) {
        frames(1);
        if (loader->CurrentMovie) {
            seen.push_back(loader->CurrentMovie->Type);
            EXPECT_FALSE(loader->CurrentMovie->visible());
        }
    }
    EXPECT_EQ(seen, allBrushes()); // "black" too, although the eraser never shows it
    EXPECT_EQ(counterText(), "16");
    for (const auto& b : allBrushes()) EXPECT_EQ(ClassElement::Frames[b].size(), 32u) << b;
    EXPECT_TRUE(plays().empty());
    frames(1); // music
    EXPECT_TRUE(GV::LoadedSounds);
    EXPECT_EQ(plays(), std::vector<std::string>{"Music1"});
    EXPECT_EQ(loaded, 0);
    frames(1);
    EXPECT_EQ(loaded, 1);
    // More frames must not send the report again.
    frames(5);
    EXPECT_EQ(loaded, 1);
    loader->removeFromParent();
    loader->Destroy();
    EXPECT_EQ(loader->numChildren(), 0);
}

TEST_F(LoaderTest, EverySheetIsDecodedOffTheLoopFromTheStart) {
    rt().settle(); // the workers' completions; no frame has run, no brush element exists yet
    EXPECT_EQ(loader->Counter, 0);
    // With the sheets deleted, the 32 frames per brush can only come from what the workers have
    // already decoded.
    for (const auto& b : allBrushes()) std::filesystem::remove(sheet(b));
    frames(40);
    EXPECT_EQ(loaded, 1);
    for (const auto& b : allBrushes()) EXPECT_EQ(ClassElement::Frames[b].size(), 32u) << b;
}

TEST_F(LoaderTest, ShuffledOrderRepeatsEveryCycleAndEachTrackPlaysOnce) {
    frames(40);
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(added(), (std::vector<std::string>{"Music1", "Music2", "Music3", "Music4", "Music5", "Music6", "Music7",
                                                 "Music8", "Music9", "Music10"}));
    // The first play plus 25 completions give 26 plays, two full cycles and six tracks more; the
    // last, at index 25, is 25 % 10 + 1, so Music6.
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(rt().sound().completeCurrent("music"));
    const auto p = plays();
    ASSERT_EQ(p.size(), 26u);
    for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i], "Music" + std::to_string(i % 10 + 1)) << i;
}

TEST_F(LoaderTest, TheShuffleDrawsFromTheGenerator) {
    frames(40);
    const auto seven = files();
    ASSERT_EQ(seven.size(), 10u);
    // Ten distinct names among ten files: the shuffle neither repeats nor drops a file.
    EXPECT_EQ(std::set(seven.begin(), seven.end()).size(), 10u);
    // The same seed draws the same order again, another seed another one.
    for (auto [seed, same] : {std::pair{7, true}, {8, false}}) {
        Random::RandomByNow(seed);
        // The call log keeps growing, so only entries from this index on belong to the LoadSounds
        // call below.
        const auto before = rt().sound().calls().size();
        loader->LoadSounds();
        std::vector<std::string> again;
        for (size_t i = before; i < rt().sound().calls().size(); ++i)
            if (rt().sound().calls()[i].what == "add") again.push_back(rt().sound().calls()[i].file.filename().string());
        EXPECT_EQ(again == seven, same) << seed;
    }
}

TEST_F(LoaderTest, MusicButtonMutesAndUnmuteResumesWhereItWas) {
    frames(40);
    auto button = platform::Clip::create("ClassButSound");
    button->gotoAndStop(1);
    ClassAssetsLoader::ToggleMusic(*button);
    EXPECT_EQ(button->currentFrame(), 2);
    EXPECT_TRUE(GV::MuteMusicForce);
    EXPECT_FALSE(rt().sound().isPlaying("music"));
    ClassAssetsLoader::ToggleMusic(*button);
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_FALSE(GV::MuteMusicForce);
    EXPECT_TRUE(rt().sound().isPlaying("music"));
    EXPECT_EQ(plays().size(), 1u); // resumed where it was, not restarted
}

TEST_F(LoaderTest, MutedMusicStaysMutedWhenTheNextTrackStarts) {
    frames(40);
    auto button = platform::Clip::create("ClassButSound");
    button->gotoAndStop(1);
    ClassAssetsLoader::ToggleMusic(*button);
    // Completion is triggered by hand, so the chain can be moved on even though nothing is
    // audible.
    ASSERT_TRUE(rt().sound().completeCurrent("music")); // the chain goes on to the next track while muted
    EXPECT_EQ(plays().size(), 2u);
    EXPECT_FALSE(rt().sound().isPlaying("music"));
    ClassAssetsLoader::ToggleMusic(*button);
    EXPECT_TRUE(rt().sound().isPlaying("music"));
}

class LoaderWithGapsTest : public LoaderTest {
protected:
    // Only these two brushes get a sheet; the loader still has to walk through its whole brush
    // list.
    LoaderWithGapsTest() : LoaderTest({"blue", "green"}) {}
};

TEST_F(LoaderWithGapsTest, MissingSheetsAndTracksDoNotStopTheSequence) {
    // The fixture has written all ten tracks, but they are registered only after the brushes, so
    // removing one here is early enough.
    std::filesystem::remove(appDir_ / "assets" / "music3.mp3");
    frames(60);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(counterText(), "16");
    EXPECT_EQ(ClassElement::Frames["blue"].size(), 32u);
    // The entry is looked up with count first, because operator[] on the next line would itself
    // create an empty one.
    EXPECT_TRUE(ClassElement::Frames.count("red"));
    EXPECT_TRUE(ClassElement::Frames["red"].empty());
    // Nine tracks chain; the one whose file is missing is passed over.
    for (int i = 0; i < 18; ++i) ASSERT_TRUE(rt().sound().completeCurrent("music"));
    const auto p = plays();
    std::set<std::string> distinct(p.begin(), p.end());
    EXPECT_EQ(distinct.size(), 9u);
    // 19 plays have been recorded by now: two cycles of nine, which must match, and the start of a
    // third.
    EXPECT_EQ(std::vector(p.begin(), p.begin() + 9), std::vector(p.begin() + 9, p.begin() + 18));
}

// Ten frames are too few for sixteen brushes, so the loader leaves the stage in the middle of its
// work and the 40 frames after that must not finish it.
TEST_F(LoaderTest, NoReportWhenTakenOffTheStageBeforeTheEnd) {
    frames(10);
    loader->removeFromParent();
    frames(40);
    EXPECT_EQ(loaded, 0);
}

} // namespace
