// The application shell driven whole, headless: stage size, layout, menu, forms, promotion triggers, focus.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/ClassAffSwitcher.h"
#include "ads/ClassBannerSwitcher.h"
#include "drawing/GlowCanvas.h"
#include "platform/display/Stage.h"
#include "promotion/GlobalAff.h"
#include "promotion/ClassDownloader.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "tests/support/AppHarness.h"

using GV = GlobalVarContainer;
using glimmer_test::AppHarness;

namespace {
platform::testing::TestRuntime::Options screen(int w, int h, double dpi) {
    platform::testing::TestRuntime::Options o;
    o.width = w;
    o.height = h;
    o.dpi = dpi;
    return o;
}
} // namespace

TEST(Shell, LandscapeFirstResizeGivesAPortraitStage) {
    AppHarness app(screen(1920, 1080, 480));
    app.start();
    app.advance(100);
    EXPECT_TRUE(GV::_resizeEventFiredOnceAlready);
    EXPECT_EQ(GV::_stageWidth, 1080);
    EXPECT_EQ(GV::_stageHeight, 1920);
}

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

TEST(Shell, ButtonSizeIsCappedAtOneInch) {
    AppHarness app(screen(2000, 2600, 160));
    app.start();
    app.advance(100);
    EXPECT_EQ(GV::ButtonSize, 160);
}

TEST(Shell, AdHeightBands) {
    struct Case {
        double stageHeight, dpi, adHeight;
    } cases[] = {{4.5 * 320, 320, 100}, {2.5 * 320, 320, 100}, {2.49 * 320, 320, 64}, {4.6 * 160, 160, 90}};
    for (const auto& c : cases) {
        platform::testing::TestRuntime rt(screen(400, static_cast<int>(c.stageHeight), c.dpi));
        GV::_stageHeight = c.stageHeight;
        GlobalAff::CalcAdHeight();
        EXPECT_EQ(GlobalAff::AdHeight, c.adHeight) << c.stageHeight << " px at " << c.dpi;
    }
}

TEST(Shell, MenuRowsStandWhereTheLayoutPutsThem) {
    AppHarness app(screen(1080, 1920, 480));
    app.start();
    app.advance(100);
    auto& sh = app.shell();
    const double B = 120, G = 18, H = 1920, y1 = H - 3 * B - G;
    EXPECT_EQ(sh.ButColors->getBounds().y, y1);
    EXPECT_EQ(sh.ButColors->getBounds().x, G);
    EXPECT_NEAR(sh.ButColors->getBounds().width, 1080 - 2 * G - 2 * B, 1e-9);
    EXPECT_NEAR(sh.ButColorsChange->getBounds().x, G + (1080 - 2 * G - 2 * B) + G, 1e-9);
    EXPECT_NEAR(sh.ButColoringPage->getBounds().x, sh.ButColorsChange->getBounds().x + B, 1e-9);
    ASSERT_EQ(sh.EffectIcons.size(), 17u);
    for (int i = 0; i < 17; ++i) {
        const auto b = sh.EffectIcons[i]->getBounds();
        EXPECT_EQ(sh.EffectIcons[i]->currentFrame(), i + 1);
        EXPECT_NEAR(b.height, B, 1e-9);
        EXPECT_NEAR(b.y, i < 9 ? y1 + B : H - B, 1e-9) << i;
        EXPECT_NEAR(b.x, (i < 9 ? i : i - 9) * B, 1e-9) << i;
    }
    EXPECT_NEAR(sh.music->getBounds().x, 8 * B, 1e-9);
    EXPECT_NEAR(sh.music->getBounds().y, H - B, 1e-9);
    EXPECT_EQ(sh.music->currentFrame(), 1);
}

TEST(Shell, MenuAndCanvasStayHiddenUntilTheAssetsAreLoaded) {
    AppHarness app;
    bool hiddenAtLoaded = false;
    app.rt().stage().addEventListener(CustomEvent::LOADED_ASSETS, [&](platform::Event&) {
        hiddenAtLoaded = !app.shell().MainPlay->visible();
    });
    app.start();
    app.advance(100);
    EXPECT_FALSE(app.shell().MainPlay->visible());
    app.advance(5000);
    EXPECT_TRUE(hiddenAtLoaded);
    EXPECT_TRUE(app.shell().MainPlay->visible());
    EXPECT_FALSE(app.shell().AssetsLoader);
}

TEST(Shell, RatingPromptOpensOnEveryThirdLaunchBelow10000) {
    struct Case {
        const char* stored; // the rating file before this launch
        bool opens;
    } cases[] = {{nullptr, false}, {"1", false}, {"2", true}, {"3", false}, {"5", true}, {"8", true}, {"10001", false}};
    for (const auto& c : cases) {
        AppHarness app;
        if (c.stored) app.rt().storage().writeText(app.rt().storage().inStorage("rating.txt"), c.stored);
        app.start();
        app.advance(100);
        EXPECT_EQ(static_cast<bool>(app.shell().RatingForm), c.opens) << (c.stored ? c.stored : "none");
        if (c.opens) {
            EXPECT_EQ(GV::CurrentTimesOpened, 10000);
        }
    }
}

TEST(Shell, LoadFileIsHandledBeforeItsSendReturns) {
    AppHarness app;
    app.start();
    app.advance(100);
    auto& sh = app.shell();
    sh.ButColors->gotoAndStop(1);
    CustomEvent load(CustomEvent::LOAD_FILE);
    load.ColoringPageNumber = 3;
    SendOnStage(load);
    EXPECT_EQ(sh.InnerColoring->numChildren(), 1); // flattened into one picture before returning
}

TEST(Shell, FormsHideTheBannerUntilTheLastOneCloses) {
    AppHarness app;
    app.start();
    app.advance(16000);
    auto& sh = app.shell();
    ASSERT_TRUE(sh.Banner);
    EXPECT_TRUE(sh.Banner->Shown());
    sh.EventOpenColoringBookForm();
    EXPECT_FALSE(sh.Banner->Shown());
    sh.EventOpenPromotionForm();
    SendOnStage(CustomEvent::CLOSE_PROMOTION);
    EXPECT_FALSE(sh.PromotionForm);
    EXPECT_FALSE(sh.Banner->Shown()); // the chooser beneath is still open
    SendOnStage(CustomEvent::CLOSE_COLORINGBOOK);
    EXPECT_FALSE(sh.ColoringBookForm);
    EXPECT_TRUE(sh.Banner->Shown());
    SendOnStage(CustomEvent::CLOSE_RATING); // not open: ignored
    EXPECT_TRUE(sh.Banner->Shown());
}

TEST(Shell, BannerCreatedWhileTheRatingPromptIsOpenStartsHidden) {
    AppHarness app;
    app.rt().storage().writeText(app.rt().storage().inStorage("rating.txt"), "2");
    app.start();
    app.advance(16000);
    auto& sh = app.shell();
    ASSERT_TRUE(sh.RatingForm);
    ASSERT_TRUE(sh.Banner);
    EXPECT_FALSE(sh.Banner->Shown());
    SendOnStage(CustomEvent::CLOSE_RATING);
    EXPECT_TRUE(sh.Banner->Shown());
}

TEST(Shell, ColoringPageButtonBringsAPromotionOnlyFromTheSecondPressAfter20Seconds) {
    AppHarness app;
    app.start();
    app.advance(1000);
    auto& sh = app.shell();
    sh.ButColoringPage_MouseDown(); // first press: chooser only
    EXPECT_TRUE(sh.ColoringBookForm);
    EXPECT_FALSE(sh.PromotionForm);
    SendOnStage(CustomEvent::CLOSE_COLORINGBOOK);
    sh.ButColoringPage_MouseDown(); // before the interstitial holder exists: chooser only
    EXPECT_FALSE(sh.PromotionForm);
    SendOnStage(CustomEvent::CLOSE_COLORINGBOOK);
    app.advance(20000);
    ASSERT_TRUE(sh.Interstital);
    sh.ButColoringPage_MouseDown();
    EXPECT_TRUE(sh.PromotionForm);
    SendOnStage(CustomEvent::CLOSE_PROMOTION);
    SendOnStage(CustomEvent::CLOSE_COLORINGBOOK);
    GV::ShowedPromotion = true;
    app.advance(2000); // the interstitial loaded in advance has arrived
    sh.ButColoringPage_MouseDown();
    EXPECT_FALSE(sh.PromotionForm);
    EXPECT_TRUE(app.rt().ads().interstitialShowing());
}

TEST(Shell, ClearingThePageTriggersFromTheSecondTime) {
    AppHarness app;
    app.start();
    app.advance(21000);
    auto& sh = app.shell();
    sh.Canvas->SetBrush(17);
    EXPECT_FALSE(sh.PromotionForm);
    sh.Canvas->SetBrush(17);
    EXPECT_TRUE(sh.PromotionForm);
}

TEST(Shell, FocusChangesPauseAndResumeMusicUnlessTheUserMutedIt) {
    for (bool muted : {false, true}) {
        AppHarness app;
        app.start();
        app.advance(1000);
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
        for (const auto& c : app.rt().sound().calls()) {
            if (c.what == "pause" && c.group == "music") ++pauses;
            if (c.what == "resume" && c.group == "music") ++resumes;
        }
        EXPECT_EQ(pauses, muted ? 0 : 1);
        EXPECT_EQ(resumes, muted ? 0 : 1);
        EXPECT_EQ(GV::MuteMusicForce, muted);
    }
}

TEST(Shell, DelayedStartsComeAtTheirTimes) {
    AppHarness app;
    app.rt().storage().writeText(app.rt().storage().inStorage("Promotion/old.txt"), "from an older version");
    app.start();
    app.advance(10); // the language chooser closes 10 ms after it is placed: the screen is built
    auto& sh = app.shell();
    app.advance(2900);
    EXPECT_TRUE(sh.Downloaders.empty());
    app.advance(200);
    EXPECT_EQ(sh.Downloaders.size(), 1u);
    EXPECT_TRUE(GV::GotPromotionLib); // the first downloader put the seed promotion folder in place
    EXPECT_TRUE(app.rt().storage().isDirectory(app.rt().storage().inStorage("PromotionNew/Self")));
    app.rt().settle();
    EXPECT_FALSE(app.rt().storage().exists(app.rt().storage().inStorage("Promotion")));
    app.advance(10000);
    EXPECT_EQ(sh.Downloaders.size(), 2u);
    app.advance(2000);
    EXPECT_TRUE(sh.Banner);
    EXPECT_FALSE(sh.Interstital);
    app.advance(5000);
    EXPECT_TRUE(sh.Interstital);
    app.advance(3000);
    EXPECT_EQ(sh.Downloaders.size(), 3u);
    EXPECT_EQ(sh.Downloaders[2]->InnerLib, "Aff");
}
