// The rating prompt across launches: each launch is a fresh app on the same storage folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/display/Stage.h"
#include "rating/ClassRatingForm.h"
#include "core/GlobalVarContainer.h"
#include "tests/support/AppHarness.h"

using GV = GlobalVarContainer;
using glimmer_test::AppHarness;

namespace {

class RatingAcrossLaunches : public ::testing::Test {
protected:
    RatingAcrossLaunches() {
        dir = std::filesystem::temp_directory_path() / ("glimmer-rating-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
    }
    ~RatingAcrossLaunches() override { std::filesystem::remove_all(dir); }

    struct Launch {
        bool prompted = false;
        double count = 0; // the rating file after the launch
        std::vector<std::string> opened;
    };
    // One launch: start, let the screen build, press `button` on the prompt if it is shown, quit.
    Launch launch(const std::string& button = "") {
        platform::testing::TestRuntime::Options o;
        o.storageDir = dir;
        AppHarness app(o);
        app.start();
        app.advance(100);
        Launch l;
        l.prompted = static_cast<bool>(app.find("ClassRatingForm"));
        if (l.prompted && !button.empty()) {
            EXPECT_TRUE(app.tap(button));
            EXPECT_FALSE(app.find("ClassRatingForm")) << "the shell takes the prompt away when it closes";
        }
        auto text = app.rt().storage().readText(app.rt().storage().inStorage("rating.txt"));
        l.count = text ? std::stod(*text) : -1;
        l.opened = app.rt().device().openedAddresses();
        return l;
    }
    std::filesystem::path dir;
};

TEST_F(RatingAcrossLaunches, AsksOnEveryThirdLaunchUntilTheUserSaysNever) {
    EXPECT_FALSE(launch().prompted);
    EXPECT_FALSE(launch().prompted);
    auto third = launch("ButLater");
    EXPECT_TRUE(third.prompted);
    EXPECT_EQ(third.count, 3);
    EXPECT_FALSE(launch().prompted);
    EXPECT_FALSE(launch().prompted);
    auto sixth = launch("ButNever");
    EXPECT_TRUE(sixth.prompted);
    EXPECT_EQ(sixth.count, 10000);
    EXPECT_TRUE(sixth.opened.empty());
    for (int i = 1; i <= 4; ++i) {
        auto later = launch();
        EXPECT_FALSE(later.prompted);
        EXPECT_EQ(later.count, 10000 + i);
    }
}

TEST_F(RatingAcrossLaunches, RatingOpensTheStorePageAndEndsTheQuestions) {
    launch();
    launch();
    auto third = launch("ButOk");
    ASSERT_TRUE(third.prompted);
    ASSERT_EQ(third.opened.size(), 1u);
    EXPECT_EQ(third.opened[0], GV::AppAddress);
    EXPECT_EQ(third.count, 10000);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(launch().prompted);
}

TEST_F(RatingAcrossLaunches, ThePromptSitsOnTopOfTheMainScreen) {
    launch();
    launch();
    platform::testing::TestRuntime::Options o;
    o.storageDir = dir;
    AppHarness app(o);
    app.start();
    app.advance(100);
    auto form = app.find("ClassRatingForm");
    ASSERT_TRUE(form);
    auto& stage = app.rt().stage();
    // Whatever lies under the prompt, a press in the screen's corner lands on the veil.
    auto hit = stage.hitTarget(10, stage.stageHeight() - 10);
    ASSERT_TRUE(hit);
    for (auto p = hit; p; p = p->parent())
        if (p == form) return;
    ADD_FAILURE() << "a press in the corner reached " << hit->name();
}

} // namespace
