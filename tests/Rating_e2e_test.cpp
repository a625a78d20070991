// The rating prompt across launches: each launch is a fresh app on the same storage folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "parental_gate/ClassParentalGate.h"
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
        bool gated = false; // the rate button brought a grown-up's gate
        double count = 0;   // the rating file after the launch
        std::vector<std::string> opened;
    };
    // How a launch meets the grown-up's gate: switched off, or on and answered with the right digits, with a wrong
    // first digit, with the close button, or with the device's back button.
    enum class Gate { Off, Right, Wrong, Close, Back };
    // One launch: start, let the screen build, press `button` on the prompt if it is shown, answer the gate if it
    // comes, quit.
    Launch launch(const std::string& button = "", Gate gate = Gate::Off) {
        platform::testing::TestRuntime::Options o;
        o.storageDir = dir;
        AppHarness app(o);
        app.rt().rt().settings().parentalGate = gate != Gate::Off;
        app.start();
        app.advance(100);
        Launch l;
        l.prompted = static_cast<bool>(app.find("ClassRatingForm"));
        if (l.prompted && !button.empty()) {
            EXPECT_TRUE(app.tap(button));
            if (auto g = app.find<ClassParentalGate>("ParentalGate"); g && !g->Done()) {
                l.gated = true;
                EXPECT_TRUE(app.rt().device().openedAddresses().empty()) << "nothing opens before the answer";
                const auto digits = g->Digits();
                std::vector<std::string> keys;
                if (gate == Gate::Right)
                    for (int d : digits) keys.push_back("GateKey" + std::to_string(d));
                if (gate == Gate::Wrong) keys.push_back("GateKey" + std::to_string((digits[0] + 1) % 10));
                if (gate == Gate::Close) keys.push_back("GateClose");
                for (const auto& k : keys) EXPECT_TRUE(app.tap(k)) << k;
                if (gate == Gate::Back) {
                    EXPECT_TRUE(app.rt().stage().back()) << "the app takes back: it does not quit";
                }
                EXPECT_FALSE(app.find("ParentalGate"));
            }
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

// With the grown-up's gate on, the rate button asks first: a wrong digit or the close button counts as later (the
// prompt comes back three launches on, nothing opened), only the right digits open the store page and end the
// questions.
TEST_F(RatingAcrossLaunches, TheGateStandsBeforeTheStorePageAndAClosedGateIsLater) {
    launch("", Gate::Right);
    launch("", Gate::Right);
    double count = 3;
    for (Gate g : {Gate::Wrong, Gate::Close, Gate::Back}) {
        auto asked = launch("ButOk", g);
        ASSERT_TRUE(asked.prompted);
        EXPECT_TRUE(asked.gated);
        EXPECT_TRUE(asked.opened.empty());
        EXPECT_EQ(asked.count, count);
        count += 3;
        launch("", Gate::Right);
        launch("", Gate::Right);
    }
    auto rated = launch("ButOk", Gate::Right);
    ASSERT_TRUE(rated.prompted);
    EXPECT_TRUE(rated.gated);
    EXPECT_EQ(rated.opened, std::vector<std::string>{GV::AppAddress});
    EXPECT_EQ(rated.count, 10000);
    EXPECT_FALSE(launch("", Gate::Right).prompted);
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
