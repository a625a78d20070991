// The application shell driven whole, headless: stage size, layout, menu, forms, promotion triggers, focus.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "ads/ClassAffSwitcher.h"
#include "ads/ClassBannerSwitcher.h"
#include "platform/display/Clip.h"
#include "platform/display/Stage.h"
#include "promotion/GlobalAff.h"
#include "promotion/ClassDownloader.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "tests/support/AppHarness.h"

using GV = GlobalVarContainer;
using glimmer_test::AppHarness;

namespace {
// Only size and density are set here. The other options keep their defaults, so tests that use
// this helper differ from the plain harness in nothing but the screen.
platform::testing::TestRuntime::Options screen(int w, int h, double dpi) {
    platform::testing::TestRuntime::Options o;
    o.width = w;
    o.height = h;
    o.dpi = dpi;
    return o;
}
} // namespace

// The runtime is given a screen wider than it is high, yet the stage must come out with the
// shorter side as its width: 1920 by 1080 becomes 1080 by 1920. The flag is checked first because
// both sizes are the result of that first resize.
TEST(Shell, LandscapeFirstResizeGivesAPortraitStage) {
    AppHarness app(screen(1920, 1080, 480));
    app.start();
    app.advance(100);
    EXPECT_TRUE(GV::_resizeEventFiredOnceAlready);
    EXPECT_EQ(GV::_stageWidth, 1080);
    EXPECT_EQ(GV::_stageHeight, 1920);
}

// A button takes a ninth of the stage width, 1080 / 9 = 120, far below the one-inch cap of 480 px
// at this density. The screen is 1920 / 480 = 4 inches high, which falls in the middle ad band: 50
// units at 160 dpi, scaled by 480 / 160 = 3, give 150.
TEST(Shell, LayoutValuesOfAPhoneAt480Dpi) {
    AppHarness app(screen(1080, 1920, 480));
    app.start();
    app.advance(100);
    EXPECT_EQ(GlobalAff::AdHeight, 150);
    EXPECT_EQ(GV::ButtonSize, 120);
    EXPECT_NEAR(GV::ButtonGap, 18, 1e-9);
    EXPECT_NEAR(GV::StartYOfGame, 195, 1e-9);
    EXPECT_NEAR(GV::DrawAreaHeight, 1320.06, 1e-9);
    EXPECT_EQ(GV::DrawAreaWidth, 1080);
    EXPECT_EQ(app.shell().PartInch, 32);
}

// A ninth of this width would be 2000 / 9, about 222 px, but an inch at this density is 160 px, so
// the cap decides.
TEST(Shell, ButtonSizeIsCappedAtOneInch) {
    AppHarness app(screen(2000, 2600, 160));
    app.start();
    app.advance(100);
    EXPECT_EQ(GV::ButtonSize, 160);
}

// The band follows from the stage height in inches, and the result scales with dpi / 160. At 320
// dpi the factor is 2: exactly 4.5 and exactly 2.5 inches both give 50 * 2 = 100, so both edges
// belong to the middle band, while 2.49 inches drops to 32 * 2 = 64. At 160 dpi, 4.6 inches lies
// in the top band and gives 90 * 1.
TEST(Shell, AdHeightBands) {
    struct Case {
        double stageHeight, dpi, adHeight;
    } cases[] = {{4.5 * 320, 320, 100}, {2.5 * 320, 320, 100}, {2.49 * 320, 320, 64}, {4.6 * 160, 160, 90}};
    for (const auto& c : cases) {
        // This runtime is the one place where the case's density is given, so it must be alive
        // while the height is worked out. The cast cuts the pixels to a whole number, 796.8 to 796
        // for 2.49 inches.
        platform::testing::TestRuntime rt(screen(400, static_cast<int>(c.stageHeight), c.dpi));
        // No app is started here, so the test sets the stage height itself. It uses the uncut
        // value, which keeps the band edges exact.
        GV::_stageHeight = c.stageHeight;
        GlobalAff::CalcAdHeight();
        EXPECT_EQ(GlobalAff::AdHeight, c.adHeight) << c.stageHeight << " px at " << c.dpi;
    }
}

// With these numbers the first row starts at 1920 - 360 - 18 = 1542, the second at 1662 and the
// third at 1800. The two icon rows are thus one gap of 18 apart, while the first two rows touch.
TEST(Shell, MenuRowsStandWhereTheLayoutPutsThem) {
    AppHarness app(screen(1080, 1920, 480));
    app.start();
    app.advance(100);
    const double B = 120, G = 18, H = 1920, y1 = H - 3 * B - G;
    const auto bounds = [&](const std::string& name) { return app.find(name)->getBounds(); };
    EXPECT_EQ(bounds("ButColors").y, y1);
    EXPECT_EQ(bounds("ButColors").x, G);
    // The wide button takes what two gaps and two square buttons leave: 1080 - 36 - 240 = 804. The
    // next button then starts at 18 + 804 + 18 = 840 and the last at 960, ending flush with the
    // stage edge at 1080.
    EXPECT_NEAR(bounds("ButColors").width, 1080 - 2 * G - 2 * B, 1e-9);
    EXPECT_NEAR(bounds("ButColorsChange").x, G + (1080 - 2 * G - 2 * B) + G, 1e-9);
    EXPECT_NEAR(bounds("ButColoringPage").x, bounds("ButColorsChange").x + B, 1e-9);
    // Two rows of nine give eighteen places, but only seventeen hold effect icons. The music
    // button checked below takes the last one.
    EXPECT_EQ(app.count("EffectIcon18"), 0);
    // Icons 0 to 8 fill the upper row and 9 to 16 the lower one, so index 9 starts again at x = 0
    // and index 16 stands in column 7. Names and clip frames count from one, hence the i + 1.
    for (int i = 0; i < 17; ++i) {
        const auto icon = app.find<platform::Clip>("EffectIcon" + std::to_string(i + 1));
        ASSERT_TRUE(icon) << i;
        const auto b = icon->getBounds();
        EXPECT_EQ(icon->currentFrame(), i + 1);
        EXPECT_NEAR(b.height, B, 1e-9);
        EXPECT_NEAR(b.y, i < 9 ? y1 + B : H - B, 1e-9) << i;
        EXPECT_NEAR(b.x, (i < 9 ? i : i - 9) * B, 1e-9) << i;
    }
    EXPECT_NEAR(bounds("music").x, 8 * B, 1e-9);
    EXPECT_NEAR(bounds("music").y, H - B, 1e-9);
    EXPECT_EQ(app.find<platform::Clip>("music")->currentFrame(), 1);
}

// The menu must still be hidden at the moment the loaded event goes out, not just some time before
// it. The flag starts false, so the test also fails if the event never comes, and the listener is
// added before start so that it cannot miss it.
TEST(Shell, MenuAndCanvasStayHiddenUntilTheAssetsAreLoaded) {
    AppHarness app;
    bool hiddenAtLoaded = false;
    app.rt().stage().addEventListener(CustomEvent::LOADED_ASSETS, [&](platform::Event&) {
        hiddenAtLoaded = !app.find("MainPlay")->visible();
    });
    app.start();
    app.advance(100);
    EXPECT_FALSE(app.find("MainPlay")->visible());
    app.advance(5000);
    EXPECT_TRUE(hiddenAtLoaded);
    EXPECT_TRUE(app.find("MainPlay")->visible());
    EXPECT_FALSE(app.find("AssetsLoader"));
}

// The launch adds one to the stored number, and the prompt opens when the sum is divisible by
// three and below 10000. Stored "2" becomes 3 and opens, "3" becomes 4 and does not. "10001"
// becomes 10002, which is three times 3334, so only the upper limit keeps the prompt away. With no
// file the launch counts as the first.
TEST(Shell, RatingPromptOpensOnEveryThirdLaunchBelow10000) {
    struct Case {
        const char* stored; // the rating file before this launch
        bool opens;
    } cases[] = {{nullptr, false}, {"1", false}, {"2", true}, {"3", false}, {"5", true}, {"5.0", true}, {"8", true}, {"10001", false}};
    for (const auto& c : cases) {
        AppHarness app;
        // The file has to be written before start, since the launch reads its count from it.
        if (c.stored) app.rt().storage().writeText(app.rt().storage().inStorage("rating.txt"), c.stored);
        app.start();
        app.advance(100);
        EXPECT_EQ(static_cast<bool>(app.find("ClassRatingForm")), c.opens) << (c.stored ? c.stored : "none");
        if (c.opens) {
            // The counter in memory is already 10000 while the prompt is unanswered. Answering
            // "later" still leaves the real count in the file, as the tests across launches show
            // with 3.
            EXPECT_EQ(GV::CurrentTimesOpened, 10000);
        }
    }
}

// No time is advanced between the send and the check, so the page must be loaded within the send
// itself. Work put off to a later frame would fail here.
TEST(Shell, LoadFileIsHandledBeforeItsSendReturns) {
    AppHarness app;
    app.start();
    app.advance(100);
    CustomEvent load(CustomEvent::LOAD_FILE);
    load.ColoringPageNumber = 3;
    SendOnStage(load);
    EXPECT_EQ(app.find<platform::Container>("InnerColoring")->numChildren(), 1); // flattened into one picture before returning
}

// The banner's state depends on whether any form is still open, not on which one closed last. Time
// runs to 16 s first because the banner is placed only about 15 s after the start.
TEST(Shell, FormsHideTheBannerUntilTheLastOneCloses) {
    AppHarness app;
    app.start();
    app.advance(16000);
    auto& sh = app.shell();
    const auto banner = app.find<ClassBannerSwitcher>("Banner");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->Shown());
    sh.EventOpenColoringBookForm();
    EXPECT_FALSE(banner->Shown());
    sh.EventOpenPromotionForm();
    SendOnStage(CustomEvent::CLOSE_PROMOTION);
    EXPECT_FALSE(app.find("ClassPromotionForm"));
    EXPECT_FALSE(banner->Shown()); // the chooser beneath is still open
    SendOnStage(CustomEvent::CLOSE_COLORINGBOOK);
    EXPECT_FALSE(app.find("ClassColoringBookForm"));
    EXPECT_TRUE(banner->Shown());
    SendOnStage(CustomEvent::CLOSE_RATING); // not open: ignored
    EXPECT_TRUE(banner->Shown());
}

// Stored "2" makes this the third launch, so the prompt opens long before the banner exists and
// nobody answers it. The banner therefore cannot rely on being told to hide: it has to start out
// hidden because a form is open.
TEST(Shell, BannerCreatedWhileTheRatingPromptIsOpenStartsHidden) {
    AppHarness app;
    app.rt().storage().writeText(app.rt().storage().inStorage("rating.txt"), "2");
    app.start();
    app.advance(16000);
    ASSERT_TRUE(app.find("ClassRatingForm"));
    const auto banner = app.find<ClassBannerSwitcher>("Banner");
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->Shown());
    SendOnStage(CustomEvent::CLOSE_RATING);
    EXPECT_TRUE(banner->Shown());
}

// Each press opens the chooser, so the test closes it before pressing again. The presses go
// straight to the shell's handler and need no visible menu, which is why one second after the
// start is early enough.
TEST(Shell, ColoringPageButtonBringsAPromotionOnlyFromTheSecondPressAfter20Seconds) {
    AppHarness app;
    app.start();
    app.advance(1000);
    auto& sh = app.shell();
    sh.ButColoringPage_MouseDown(); // first press: chooser only
    EXPECT_TRUE(app.find("ClassColoringBookForm"));
    EXPECT_FALSE(app.find("ClassPromotionForm"));
    SendOnStage(CustomEvent::CLOSE_COLORINGBOOK);
    sh.ButColoringPage_MouseDown(); // before the interstitial holder exists: chooser only
    EXPECT_FALSE(app.find("ClassPromotionForm"));
    SendOnStage(CustomEvent::CLOSE_COLORINGBOOK);
    app.advance(20000);
    const auto interstitial = app.find<ClassAffSwitcher>("Interstitial");
    ASSERT_TRUE(interstitial);
    sh.ButColoringPage_MouseDown();
    EXPECT_TRUE(app.find("ClassPromotionForm"));
    SendOnStage(CustomEvent::CLOSE_PROMOTION);
    SendOnStage(CustomEvent::CLOSE_COLORINGBOOK);
    // Setting the flag by hand stands for a promotion already shown. From then on the same press
    // brings the interstitial instead of the promotion form.
    GV::ShowedPromotion = true;
    app.advance(2000); // the interstitial loaded in advance has arrived
    sh.ButColoringPage_MouseDown();
    EXPECT_FALSE(app.find("ClassPromotionForm"));
    EXPECT_TRUE(app.rt().ads().interstitialShowing());
}

// At 21 s the interstitial holder is already in place, so the number of clears is all that can
// hold back the first one. No time passes between the two taps: the count decides, not a pause.
TEST(Shell, ClearingThePageTriggersFromTheSecondTime) {
    AppHarness app;
    app.start();
    app.advance(21000);
    ASSERT_TRUE(app.tap("EffectIcon17"));
    EXPECT_FALSE(app.find("ClassPromotionForm"));
    ASSERT_TRUE(app.tap("EffectIcon17"));
    EXPECT_TRUE(app.find("ClassPromotionForm"));
}

// Losing focus pauses downloads whether or not music is muted, and regaining it lets them go on.
// Only the music calls depend on the mute, and the user's choice must outlast the round trip, or
// music would start by itself on return.
TEST(Shell, FocusChangesPauseAndResumeMusicUnlessTheUserMutedIt) {
    for (bool muted : {false, true}) {
        AppHarness app;
        app.start();
        app.advance(1000);
        // Set by hand so that the test need not wait for the sounds to load.
        GV::LoadedSounds = true;
        GV::MuteMusicForce = muted;
        int changes = 0;
        app.rt().stage().addEventListener(CustomEvent::CHANGE_CONNECTION, [&](platform::Event&) { ++changes; });
        app.rt().stage().deactivate();
        EXPECT_TRUE(GlobalAff::PauseDownload);
        app.rt().stage().activate();
        EXPECT_FALSE(GlobalAff::PauseDownload);
        EXPECT_EQ(changes, 2);
        int pauses = 0, resumes = 0;
        // The list covers the whole run since the start, so a stray pause or resume of the music
        // group during startup would also break the counts.
        for (const auto& c : app.rt().sound().calls()) {
            if (c.what == "pause" && c.group == "music") ++pauses;
            if (c.what == "resume" && c.group == "music") ++resumes;
        }
        EXPECT_EQ(pauses, muted ? 0 : 1);
        EXPECT_EQ(resumes, muted ? 0 : 1);
        EXPECT_EQ(GV::MuteMusicForce, muted);
    }
}

// The advances add up to a timeline: no downloader at 2910 ms, the first by 3110, the second by
// 13110, the banner by 15110, the interstitial by 20110 and the third downloader by 23110.
// Changing one advance shifts every later check.
TEST(Shell, DelayedStartsComeAtTheirTimes) {
    AppHarness app;
    app.rt().storage().writeText(app.rt().storage().inStorage("Promotion/old.txt"), "from an older version");
    app.start();
    app.advance(10); // the language chooser closes 10 ms after it is placed: the screen is built
    const auto downloaders = [&] {
        return app.count("DownloaderSelf") + app.count("DownloaderAffBanner") + app.count("DownloaderAff");
    };
    app.advance(2900);
    EXPECT_EQ(downloaders(), 0);
    app.advance(200);
    EXPECT_EQ(app.count("DownloaderSelf"), 1);
    EXPECT_FALSE(GV::GotPromotionLib); // a downloader begins 200 ms after it is placed
    app.advance(200);
    EXPECT_TRUE(GV::GotPromotionLib); // the first downloader put the seed promotion folder in place
    EXPECT_TRUE(app.rt().storage().isDirectory(app.rt().storage().inStorage("PromotionNew/Self")));
    // The old folder is looked for only after things have settled, so the test does not demand
    // that it vanish in the same step that puts the new one in place.
    app.rt().settle();
    EXPECT_FALSE(app.rt().storage().exists(app.rt().storage().inStorage("Promotion")));
    app.advance(9800);
    EXPECT_EQ(app.count("DownloaderAffBanner"), 1);
    // The first downloader is still counted ten seconds after it came, so the totals here grow
    // from one to two to three.
    EXPECT_EQ(downloaders(), 2);
    app.advance(2000);
    EXPECT_TRUE(app.find("Banner"));
    EXPECT_FALSE(app.find("Interstitial"));
    app.advance(5000);
    EXPECT_TRUE(app.find("Interstitial"));
    app.advance(3000);
    EXPECT_EQ(downloaders(), 3);
    const auto aff = app.find<ClassDownloader>("DownloaderAff");
    ASSERT_TRUE(aff);
    EXPECT_EQ(aff->InnerLib, "Aff");
}

TEST(Shell, BackClosesTheTopmostOpenFormFirstAndOnTheMainScreenOpensTheLeaveCard) {
    AppHarness app;
    app.rt().storage().writeText(app.rt().storage().inStorage("rating.txt"), "2"); // the rating prompt opens
    app.start();
    app.advance(5000); // the first downloader has put the seed campaigns in place: the promotion form can show
    auto& sh = app.shell();
    auto& stage = app.rt().stage();
    sh.EventOpenColoringBookForm();
    sh.EventOpenPromotionForm();
    app.advance(100);
    auto open = [&](const char* form) { return app.count(form) == 1; };
    ASSERT_TRUE(open("ClassRatingForm") && open("ClassColoringBookForm") && open("ClassPromotionForm"));
    // The promotion form offers no way out before its campaign's close delay, not even back.
    EXPECT_TRUE(stage.back());
    // A true result from back means the press was taken, not that something closed. Here the form
    // swallows it and stays.
    EXPECT_TRUE(open("ClassPromotionForm"));
    // Together with the 100 ms above, the form has now been open for 3.1 s, which is past its
    // close delay.
    app.advance(3000);
    // Opened in this order, so they close in the reverse order, one a press.
    EXPECT_TRUE(stage.back());
    EXPECT_FALSE(open("ClassPromotionForm"));
    EXPECT_TRUE(open("ClassColoringBookForm"));
    EXPECT_TRUE(stage.back());
    EXPECT_FALSE(open("ClassColoringBookForm"));
    EXPECT_TRUE(open("ClassRatingForm"));
    EXPECT_TRUE(stage.back());
    EXPECT_FALSE(open("ClassRatingForm"));
    EXPECT_EQ(GV::CurrentTimesOpened, 10000) << "closed as 'later' closes it: asked again on a later launch";
    EXPECT_TRUE(stage.back()) << "the main screen: back is taken";
    EXPECT_TRUE(open("ClassLeaveCard"));
    EXPECT_FALSE(app.rt().rt().quitRequested()) << "back never leaves the app";
}

namespace {
// The centre of the topmost shown object named `name`, in stage coordinates.
std::pair<double, double> centreOf(AppHarness& app, const char* name) {
    auto obj = app.find(name);
    // When nothing has this name, the result is a point outside the stage rather than a read
    // through an empty pointer.
    if (!obj) return {-1, -1};
    const auto b = obj->getBounds();
    return {b.x + b.width / 2, b.y + b.height / 2};
}
// Presses leave, holds it for `ms` and lets go, on it or far away from it.
void holdLeave(AppHarness& app, int64_t ms, bool away) {
    const auto [x, y] = centreOf(app, "ButLeave");
    app.rt().stage().pointerDown(x, y);
    app.advance(ms);
    // The release at the far corner comes without a move before it, so the button learns that the
    // finger has left only from the release itself.
    if (away) app.rt().stage().pointerUp(10, 10);
    else app.rt().stage().pointerUp(x, y);
    // This second also catches a hold that runs on after the release: 1500 ms held plus 1000 ms
    // here would pass the 2000 ms of a full hold and ask to quit.
    app.advance(1000);
}
// Presses leave, holds it for `ms` and slides the finger far off it, still down; gives the button's centre.
std::pair<double, double> slideOffLeave(AppHarness& app, int64_t ms) {
    // There is no release here: the caller goes on with the same press, and uses the returned
    // centre to slide back.
    const auto [x, y] = centreOf(app, "ButLeave");
    app.rt().stage().pointerDown(x, y);
    app.advance(ms);
    app.rt().stage().pointerMove(x, y - 700);
    return {x, y};
}
} // namespace

// The leave card: only a full hold of "leave" asks to end the run; stay, a shorter press, back again close the card,
// and the card takes every press that misses its buttons.
TEST(Shell, TheLeaveCardLeavesOnlyOnAFullHold) {
    // The two flags are what must hold after the action. A failed ASSERT inside an action leaves
    // only that function, so the common checks in the loop below still run.
    struct Case {
        const char* what;
        std::function<void(AppHarness&)> act;
        bool cardStays, quits;
    } cases[] = {
        {"leave held for 2 s",
         [](AppHarness& app) {
             const auto [x, y] = centreOf(app, "ButLeave");
             app.rt().stage().pointerDown(x, y);
             // One millisecond short of the full 2000, then the last one, pins the limit from both
             // sides. The finger is still down at the end, so the card stays.
             app.advance(1999);
             ASSERT_FALSE(app.rt().rt().quitRequested()) << "not before the ring is full";
             app.advance(1);
         },
         true, true},
        {"leave pressed, then the finger slides far off and rests there",
         [](AppHarness& app) {
             slideOffLeave(app, 300);
             auto ring = app.find<platform::Clip>("LeaveRing");
             ASSERT_TRUE(ring);
             EXPECT_FALSE(ring->visible()) << "the ring empties as the finger leaves the button";
             app.rt().stage().pointerMove(100, 200);
             // Together with the first 300 ms the finger has been down for 2.4 s, longer than a
             // full hold, and has moved again meanwhile. Neither the time nor the move may start
             // the ring anew while the finger is off the button.
             app.advance(2100);
             EXPECT_FALSE(ring->visible());
         },
         true, false},
        {"leave pressed, slid onto stay and held there",
         [](AppHarness& app) {
             const auto [x, y] = centreOf(app, "ButLeave");
             const auto [sx, sy] = centreOf(app, "ButStay");
             app.rt().stage().pointerDown(x, y);
             app.advance(500);
             app.rt().stage().pointerMove(sx, sy);
             app.advance(2500);
             ASSERT_FALSE(app.rt().rt().quitRequested());
             // The press began on leave, yet letting go on stay closes the card as stay does. The
             // 2.5 s spent there must not count towards leaving.
             app.rt().stage().pointerUp(sx, sy);
             app.advance(100);
         },
         false, false},
        {"leave pressed, slid off and back: the hold starts again from nothing",
         [](AppHarness& app) {
             const auto [x, y] = slideOffLeave(app, 1500);
             app.advance(100);
             app.rt().stage().pointerMove(x + 1, y);
             auto ring = app.find<platform::Clip>("LeaveRing");
             // Since the return, 500 + 1499 = 1999 ms pass without a quit, and one more completes
             // the hold. Had the first 1500 ms counted, the quit would have come after only 500
             // here.
             app.advance(500);
             ASSERT_TRUE(ring && ring->visible());
             EXPECT_NEAR(ring->currentFrame(), ring->totalFrames() / 4, 1) << "a quarter after half a second back on";
             app.advance(1499);
             ASSERT_FALSE(app.rt().rt().quitRequested()) << "2 s on the button in one piece, not in all";
             app.advance(1);
         },
         true, true},
        {"leave let go after 1.5 s", [](AppHarness& app) { holdLeave(app, 1500, false); }, false, false},
        {"leave let go after 1.5 s, away from it", [](AppHarness& app) { holdLeave(app, 1500, true); }, false, false},
        {"stay", [](AppHarness& app) { ASSERT_TRUE(app.tap("ButStay")); }, false, false},
        {"back again",
         [](AppHarness& app) {
             // The first back opened the card, this one closes it. Two presses in a row therefore
             // never end the run.
             app.rt().stage().back();
             app.advance(100);
         },
         false, false},
        {"a press on the veil beside the card",
         [](AppHarness& app) {
             // Press, drag and a wait longer than a full hold: on the canvas this would draw a
             // stroke, and the element count in the loop shows that it did not get through.
             app.rt().stage().pointerDown(20, 900);
             app.rt().stage().pointerMove(60, 1000);
             app.advance(3000);
             app.rt().stage().pointerUp(60, 1000);
             app.advance(100);
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness app;
        app.start();
        // After five seconds the main screen is up. With no rating file this is a first launch, so
        // no prompt lies in front and back goes straight to the leave card.
        app.advance(5000);
        ASSERT_TRUE(app.rt().stage().back());
        app.advance(100);
        ASSERT_EQ(app.count("ClassLeaveCard"), 1);
        // Counted after the card has opened and before the action, so any later difference comes
        // from a press that reached the canvas.
        const size_t elements = app.count("ClassElement");
        c.act(app);
        EXPECT_EQ(app.count("ClassLeaveCard") == 1, c.cardStays);
        EXPECT_EQ(app.rt().rt().quitRequested(), c.quits);
        EXPECT_EQ(static_cast<size_t>(app.count("ClassElement")), elements) << "nothing beneath the card drew";
        if (c.quits) {
            auto ring = app.find<platform::Clip>("LeaveRing");
            ASSERT_TRUE(ring && ring->visible());
            EXPECT_EQ(ring->currentFrame(), ring->totalFrames()) << "the ring is full";
        }
    }
}

// While leave is held, the ring fills with the time held.
TEST(Shell, TheLeaveRingFillsWhileLeaveIsHeld) {
    AppHarness app;
    app.start();
    app.advance(5000);
    app.rt().stage().back();
    app.advance(100);
    auto ring = app.find<platform::Clip>("LeaveRing");
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->visible()) << "no ring before the press";
    const auto [x, y] = centreOf(app, "ButLeave");
    app.rt().stage().pointerDown(x, y);
    app.advance(500);
    EXPECT_TRUE(ring->visible());
    EXPECT_NEAR(ring->currentFrame(), ring->totalFrames() / 4, 1);
    app.advance(500);
    EXPECT_NEAR(ring->currentFrame(), ring->totalFrames() / 2, 1);
}
