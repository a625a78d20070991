/*
 * Runs short scripts through runScript on a fresh test runtime and checks the exit status, the
 * captured standard error and what the app's listeners saw. The tap cases vary what lies over a
 * button. The back cases look at ad covers and at the app quitting in the middle of a wait. The
 * last test holds the command table and the runner's branches together.
 */
#include "platform/headless/ScriptRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/headless/ScriptCommands.h"
#include "platform/raster/Picture.h"
#include "platform/testing/AdCovers.h"
#include "platform/testing/TestRuntime.h"

using namespace platform;

namespace {

// The rectangle is drawn from the sprite's own origin, so x and y alone decide where it lies on
// the stage.
SpritePtr box(const std::string& name, double x, double y, double w, double h) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(0, 0, w, h);
    s->graphicsChanged();
    s->setPosition(x, y);
    return s;
}

// `presses` counts MOUSE_DOWN only, so it tells whether the press arrived and says nothing of the
// release.
struct TapRun {
    int status;
    std::string err;
    int presses;
};

// Builds a tree with a button "Go" (100x100 at 0,0 that counts its presses), lets `cover` add to it, then taps Go.
TapRun tapGo(const std::function<void(Stage&, const SpritePtr&)>& cover) {
    platform::testing::TestRuntime rt;
    auto go = box("Go", 0, 0, 100, 100);
    int presses = 0;
    go->addEventListener(events::MOUSE_DOWN, [&](Event&) { ++presses; });
    // The button goes in first, so whatever `cover` adds to the stage afterwards is drawn above
    // it.
    rt.stage().addChild(go);
    cover(rt.stage(), go);
    std::istringstream script("tap Go\n");
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    const int status = headless::runScript(rt.rt(), rt.clock(), script, {}, out);
    return {status, ::testing::internal::GetCapturedStderr(), presses};
}

} // namespace

TEST(ScriptTap, APressThatWouldLandOnAnotherObjectIsAScriptError) {
    struct Case {
        const char* what;
        std::function<void(Stage&, const SpritePtr&)> cover;
        const char* coveredBy; // nullptr: the tap reaches Go
    } cases[] = {
        {"nothing over it", [](Stage&, const SpritePtr&) {}, nullptr},
        {"a form over it takes the press", [](Stage& s, const SpritePtr&) { s.addChild(box("Form", 0, 0, 300, 300)); }, "Form (Sprite)"},
        {"a picture over it, in a plain container",
         [](Stage& s, const SpritePtr&) {
             // The bitmap takes no press itself, so this case depends on the topmost object and
             // not on the press target. The message has to name the bitmap, not the layer around
             // it.
             auto layer = std::make_shared<Container>();
             layer->setName("Layer");
             auto pic = std::make_shared<Bitmap>(Picture::create(300, 300, 0xFF000000));
             pic->setName("Shade");
             layer->addChild(pic);
             s.addChild(layer);
         },
         "Shade (Bitmap)"},
        {"an overlay that lets presses through",
         [](Stage& s, const SpritePtr&) {
             // With both switches off neither the sprite nor its children take the mouse, and it
             // must not be reported as a cover although it is drawn over the button.
             auto glow = box("Glow", 0, 0, 300, 300);
             glow->setMouseEnabled(false);
             glow->setMouseChildren(false);
             s.addChild(glow);
         },
         nullptr},
        {"a hidden form", [](Stage& s, const SpritePtr&) { s.addChild(box("Form", 0, 0, 300, 300))->setVisible(false); }, nullptr},
        {"a form beside it", [](Stage& s, const SpritePtr&) { s.addChild(box("Form", 200, 0, 100, 100)); }, nullptr},
        {"its own label on top",
         [](Stage&, const SpritePtr& go) {
             // The label spans 20 to 80 both ways, so the tap at 50,50 lands on it. Being a child
             // of Go it counts as part of the button.
             auto label = std::make_shared<Bitmap>(Picture::create(60, 60, 0xFFFFFFFF));
             label->setPosition(20, 20);
             go->addChild(label);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        const TapRun r = tapGo(c.cover);
        if (c.coveredBy) {
            EXPECT_EQ(r.status, 2) << c.what;
            EXPECT_NE(r.err.find(std::string("line 1: Go is covered by ") + c.coveredBy), std::string::npos) << c.what << ": " << r.err;
            // The cover is found before any input is queued, so the button must not have heard a
            // press.
            EXPECT_EQ(r.presses, 0) << c.what;
        } else {
            EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
            EXPECT_EQ(r.presses, 1) << c.what;
        }
    }
}

namespace {
struct ScriptRun {
    int status;
    std::string out, err;
};
// The runtime belongs to the caller, who can add listeners before the run and look at the state
// after it. Options are left empty, so shots would go to the current directory and `globals` would
// print an empty object.
ScriptRun runOn(platform::testing::TestRuntime& rt, const std::string& text) {
    std::istringstream script(text);
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    const int status = headless::runScript(rt.rt(), rt.clock(), script, {}, out);
    return {status, out.str(), ::testing::internal::GetCapturedStderr()};
}
} // namespace

// A script's back while the ad network covers the app acts on the cover alone, and never ends the run.
TEST(ScriptBack, BackOverAnAdCoverActsOnTheCoverAlone) {
    for (const auto& cover : platform::testing::adCovers()) {
        SCOPED_TRACE(cover.what);
        platform::testing::TestRuntime rt;
        int backs = 0;
        auto app = rt.stage().addEventListener(events::BACK, [&](Event&) { ++backs; });
        const auto kept = platform::testing::showAdCover(rt, cover);
        // The second back shows who gets the input once the first has been handled, and `tree`
        // prints only if the run is still going by then.
        const ScriptRun r = runOn(rt, "back\nwait 100\nback\ntree\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\"class\":\"Stage\""), std::string::npos) << "the run went on after back";
        EXPECT_EQ(platform::testing::adCoverShows(rt, cover), !cover.closesOnBack);
        // The interstitial took the first back; the second was the app's. The forms take both.
        EXPECT_EQ(backs, cover.closesOnBack ? 1 : 0);
    }
}

// The run ends where the app asks to quit, after the stage's deactivate notice; the script's own end tells the app
// nothing.
TEST(ScriptBack, TheAppsQuitEndsTheRunAfterTheDeactivateNotice) {
    // The second round is the control: the same script without a quit must reach its end and send
    // no deactivate notice.
    for (bool quits : {true, false}) {
        SCOPED_TRACE(quits);
        platform::testing::TestRuntime rt;
        int deactivations = 0;
        auto leave = rt.stage().addEventListener(events::BACK, [&](Event&) {
            if (quits) rt.rt().loop().delay(500, [&] { rt.rt().requestQuit(); }).detach();
        });
        auto heard = rt.stage().addEventListener(events::DEACTIVATE, [&](Event&) { ++deactivations; });
        const ScriptRun r = runOn(rt, "back\nwait 2000\ntree\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(deactivations, quits ? 1 : 0);
        // `tree` is the only command here that prints, so empty output means it was not reached.
        EXPECT_EQ(r.out.empty(), quits) << "the commands after the quit do not run";
        if (quits) {
            EXPECT_NE(r.err.find("line 2: the app was left; the run ends"), std::string::npos) << r.err;
            // The clock jumps to the timer at 500, the quit is requested there, and advanceVirtual
            // returns before moving on towards 2000.
            EXPECT_EQ(rt.clock().uptime(), 500) << "the wait stopped at the quit";
        }
    }
}

// The help lists the commands from one table, and the runner refuses any word not in it: each listed word must
// reach its own handler (a wrong argument count gets that command's message, never "unknown command").
TEST(ScriptCommands, EveryListedCommandIsRunAndNoOtherIs) {
    auto run = [](const std::string& line) {
        platform::testing::TestRuntime rt;
        std::istringstream script(line + "\n");
        std::ostringstream out;
        ::testing::internal::CaptureStderr();
        const int status = headless::runScript(rt.rt(), rt.clock(), script, {}, out);
        return std::make_pair(status, ::testing::internal::GetCapturedStderr());
    };
    for (std::string_view usage : headless::kScriptCommandUsages) {
        // For a usage without a space find() gives npos, and substr then takes the whole text as
        // the word.
        const std::string word(usage.substr(0, usage.find(' ')));
        // Three words are too many for every branch that counts its arguments; `ad` passes them
        // on, and runAdCommand has to refuse them.
        const auto [status, err] = run(word + " x y z");
        EXPECT_EQ(err.find("unknown command"), std::string::npos) << word << ": " << err;
        EXPECT_EQ(status, 2) << word << " accepted three stray arguments";
    }
    // The word is looked up before its arguments are counted, so the message names the word and
    // not the count.
    const auto [status, err] = run("paint 1 2");
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("unknown command paint"), std::string::npos) << err;
}
