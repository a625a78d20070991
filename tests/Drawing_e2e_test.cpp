// The drawing as the child meets it: the brushes load behind the counter, strokes through the menu's brushes
// leave elements on the drawing layer, the clear-page icon triggers the promotion check from its second use, and
// the music button's choice outlives a trip to the background.
#include <gtest/gtest.h>

#include <algorithm>

#include "drawing/ClassElement.h"
#include "drawing/GlowCanvas.h"
#include "platform/display/Clip.h"
#include "platform/display/Stage.h"
#include "core/GlobalVarContainer.h"
#include "startup/main.h"
#include "tests/support/AppHarness.h"

namespace {

using GV = GlobalVarContainer;

class DrawingE2E : public ::testing::Test {
protected:
    DrawingE2E() {
        ClassElement::Frames.clear();
        // A saved language: the chooser closes at once and the screen is built.
        app.rt().storage().writeText(app.rt().storage().inStorage("lang.txt"), "en");
        app.start();
        app.advance(4000);
    }
    double top() { return app.find("Inner")->getBounds().y; }
    std::vector<std::shared_ptr<ClassElement>> elements() {
        std::vector<std::shared_ptr<ClassElement>> out;
        for (const auto& c : app.find<platform::Container>("Inner")->children())
            if (auto e = std::dynamic_pointer_cast<ClassElement>(c)) out.push_back(e);
        return out;
    }
    int count(const std::string& what) {
        const auto& calls = app.rt().sound().calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.what == what; }));
    }
    glimmer_test::AppHarness app;
};

TEST_F(DrawingE2E, TheChosenBrushDrawsThroughTheMenuAndRestsUntilTheFingerLifts) {
    ASSERT_TRUE(startup::main::Current);
    ASSERT_TRUE(app.find("MainPlay"));
    ASSERT_FALSE(app.find("AssetsLoader")); // loaded and gone
    ASSERT_TRUE(app.find("MainPlay")->visible());
    for (const char* b : {"blue", "heart", "black", "bluelight"}) EXPECT_TRUE(ClassElement::Frames.count(b)) << b;
    auto& stage = app.rt().stage();
    ASSERT_TRUE(app.tap("EffectIcon4"));
    const double y = top() + 300;
    stage.pointerDown(100, y);
    stage.pointerMove(100 + 3.5 * 154, y);
    auto all = elements();
    ASSERT_EQ(all.size(), 4u);
    for (size_t k = 0; k < all.size(); ++k) {
        EXPECT_EQ(all[k]->Type, "heart");
        EXPECT_DOUBLE_EQ(all[k]->x(), 100 + 154.0 * k);
        EXPECT_FALSE(all[k]->running());
    }
    stage.pointerUp(100 + 3.5 * 154, y);
    app.advance(1100);
    for (const auto& e : elements()) EXPECT_TRUE(e->running());
}

TEST_F(DrawingE2E, TheSecondClearingAsksForThePromotion) {
    app.advance(21000); // the interstitial holder exists from 20 s after the screen build
    ASSERT_TRUE(app.tap("EffectIcon17"));
    EXPECT_TRUE(app.shell().HadFirstNewPage);
    EXPECT_FALSE(app.find("ClassPromotionForm"));
    ASSERT_TRUE(app.tap("EffectIcon17"));
    EXPECT_TRUE(app.find("ClassPromotionForm"));
}

TEST_F(DrawingE2E, MutedMusicStaysMutedAcrossLeavingAndComingBack) {
    ASSERT_TRUE(GV::LoadedSounds);
    ASSERT_TRUE(app.rt().sound().isPlaying("music"));
    ASSERT_TRUE(app.tap("music"));
    EXPECT_EQ(app.find<platform::Clip>("music")->currentFrame(), 2);
    app.rt().stage().deactivate();
    app.rt().stage().activate();
    EXPECT_FALSE(app.rt().sound().isPlaying("music"));
    EXPECT_EQ(count("resume"), 0);
    ASSERT_TRUE(app.tap("music"));
    EXPECT_TRUE(app.rt().sound().isPlaying("music"));
    EXPECT_EQ(count("play"), 1);
    // Unmuted, a trip to the background pauses and resumes.
    app.rt().stage().deactivate();
    EXPECT_FALSE(app.rt().sound().isPlaying("music"));
    app.rt().stage().activate();
    EXPECT_TRUE(app.rt().sound().isPlaying("music"));
}

TEST_F(DrawingE2E, AStrokeLiftedJustBeforeLeavingStaysStillInTheBackground) {
    auto& stage = app.rt().stage();
    const double y = app.find("Inner")->getBounds().y + 300;
    stage.pointerDown(100, y);
    stage.pointerMove(600, y);
    stage.pointerUp(600, y);
    app.advance(500);
    stage.deactivate(); // within the second after the lift
    app.advance(2000);
    ASSERT_FALSE(elements().empty());
    for (const auto& e : elements()) EXPECT_FALSE(e->running()) << "animating in the background";
    stage.activate();
    app.advance(100);
    for (const auto& e : elements()) EXPECT_TRUE(e->running());
}

} // namespace
