// The test ad network: notices on the loop, what it lays over the display and which presses it takes.
#include <gtest/gtest.h>

#include "platform/ads/TestAdExtension.h"
#include "platform/display/Stage.h"
#include "platform/testing/TestRuntime.h"

namespace platform {
namespace {

// The expected heights follow from dpi / 160 pixels a dp. 1920 px at 480 dpi is 640 dp high and
// gets 50 dp, so 150 px; 2560 px at 320 dpi is 1280 dp and gets 90 dp, so 180 px; 800 px at 320
// dpi is 400 dp and gets 32 dp, so 64 px. 1280 px at 480 dpi, about 427 dp, already falls in the
// 50 dp step.
TEST(TestAdNetwork, SmartBannerHeightFollowsTheScreenHeightInDp) {
    struct Case {
        double heightPx, dpi;
        int expected;
    } cases[] = {{1920, 480, 150}, {1280, 480, 150}, {1280, 320, 100}, {2560, 320, 180}, {800, 320, 64}, {1200, 480, 96}};
    for (const auto& c : cases)
        EXPECT_EQ(TestAdExtension::smartBannerHeight(c.heightPx, c.dpi), c.expected) << c.heightPx << " at " << c.dpi;
}

// gtest builds the fixture anew for each test, so each one works on a runtime of its own.
class Network : public ::testing::Test {
protected:
    testing::TestRuntime rt;
    TestAdExtension& ads() { return rt.ads(); }
    void start() {
        ads().setupService(AdNetwork::AdMob);
        ads().startService();
        // Lets the start delay run out, so that a test goes on with the service started.
        rt.advance(ads().settings.startMs);
    }
    // An interstitial with an ad loaded, on a started service.
    std::shared_ptr<InterstitialAd> loadedInterstitial() {
        start();
        auto ad = ads().createInterstitial();
        ad->load(AdRequest{});
        // Without this wait the request would still be pending and the ad not loaded when it is
        // returned.
        rt.advance(ads().settings.latencyMs);
        return ad;
    }
};

TEST_F(Network, NoticesComeOnTheLoopNeverInsideTheCall) {
    int started = 0, loaded = 0, shown = 0, dismissed = 0;
    auto c1 = ads().addEventListener(adevents::SERVICE_STARTED, [&](Event&) { ++started; });
    ads().setupService(AdNetwork::AdMob);
    ads().startService();
    ads().startService();
    EXPECT_EQ(started, 0);
    // The fixed time has to cover settings.startMs, or the notice below would not have come yet.
    rt.advance(1000);
    EXPECT_EQ(started, 1); // one notice for any number of start requests
    auto ad = ads().createInterstitial();
    auto c2 = ad->addEventListener(adevents::LOADED, [&](Event&) { ++loaded; });
    auto c3 = ad->addEventListener(adevents::SHOWN, [&](Event&) { ++shown; });
    auto c4 = ad->addEventListener(adevents::DISMISSED, [&](Event&) { ++dismissed; });
    ad->load(AdRequest{});
    EXPECT_EQ(loaded, 0);
    rt.advance(ads().settings.latencyMs);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ad->isLoaded());
    ad->show();
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(ad->isLoaded()); // shown once
    // Advancing by 0 runs what is already waiting on the loop without letting time pass: the
    // notice is deferred, not delayed.
    rt.advance(0);
    EXPECT_EQ(shown, 1);
    ads().dismissInterstitial();
    EXPECT_EQ(dismissed, 0);
    rt.advance(0);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(Network, FillRateZeroFailsEveryRequest) {
    // Set before the service starts and before any request, so that no request is decided at
    // another rate.
    ads().settings.fillRate = 0;
    start();
    auto view = ads().createBannerView();
    int failed = 0;
    auto c = view->addEventListener(adevents::FAILED_TO_LOAD, [&](Event&) { ++failed; });
    for (int i = 0; i < 5; ++i) {
        view->load(AdRequest{});
        // Each request gets its full latency before the next one begins, so five loads must give
        // five separate failures.
        rt.advance(ads().settings.latencyMs);
    }
    EXPECT_EQ(failed, 5);
    // Requests are logged whether or not they are filled.
    EXPECT_EQ(ads().requests().size(), 5u);
}

TEST_F(Network, ShowingAnInterstitialThatIsNotLoadedFailsToShow) {
    start();
    auto ad = ads().createInterstitial();
    int failedToShow = 0;
    auto c = ad->addEventListener(adevents::FAILED_TO_SHOW, [&](Event&) { ++failedToShow; });
    // No load came before, so the only answer is the failure notice, and that too waits for the
    // loop.
    ad->show();
    rt.advance(0);
    EXPECT_EQ(failedToShow, 1);
    EXPECT_FALSE(ads().interstitialShowing());
}

// A sprite under everything that counts the presses the app receives.
struct PressCounter {
    // The rectangle covers the whole stage as it is sized now, so a press that nothing above takes
    // lands on the sprite. The listeners capture this, so the counter must stay where it was
    // built.
    explicit PressCounter(Stage& stage) : sprite(std::make_shared<Sprite>()) {
        sprite->graphics().beginFill(0x000000, 1);
        sprite->graphics().drawRect(0, 0, stage.stageWidth(), stage.stageHeight());
        sprite->graphicsChanged();
        stage.addChild(sprite);
        c = sprite->addEventListener(events::MOUSE_DOWN, [this](Event&) { ++downs; });
        c2 = sprite->addEventListener(events::MOUSE_UP, [this](Event&) { ++ups; });
    }
    std::shared_ptr<Sprite> sprite;
    ScopedConnection c, c2;
    int downs = 0, ups = 0;
};

TEST_F(Network, AnInterstitialTakesEveryPressAndItsCloseControlDismissesIt) {
    PressCounter app(rt.stage());
    auto ad = loadedInterstitial();
    ad->show();
    ASSERT_FALSE(ads().overlay().empty());
    rt.stage().pointerDown(540, 960);
    rt.stage().pointerMove(560, 960);
    rt.stage().pointerUp(560, 960);
    // Neither count can go below zero, so a sum of 0 shows that neither a down nor an up got
    // through.
    EXPECT_EQ(app.downs + app.ups, 0);
    EXPECT_TRUE(ads().interstitialShowing()); // a press outside the close control does not close it
    // The close control sits in the top right corner, 48 dp wide, 16 dp from the edges (3 px a dp at 480 dpi).
    const double cx = 1080 - 48 - 72, cy = 48 + 72;
    // At 3 px a dp the 16 dp margin is 48 px and half of the 48 dp control is 72 px, which puts
    // its centre at (960, 120).
    rt.stage().pointerDown(cx, cy);
    rt.stage().pointerUp(cx, cy);
    // The ad is gone as soon as the press is released, with no advance in between; only the
    // notices wait for the loop.
    EXPECT_FALSE(ads().interstitialShowing());
    // The closing press belongs to the ad as a whole, so the app must not see its release either.
    EXPECT_EQ(app.downs + app.ups, 0);
    rt.stage().pointerDown(540, 960); // the app has its presses back
    rt.stage().pointerUp(540, 960);
    EXPECT_EQ(app.downs, 1);
    EXPECT_EQ(app.ups, 1);
}

TEST_F(Network, APressThatBeganOnTheAppEndsThereWhenAnInterstitialCameMeanwhile) {
    PressCounter app(rt.stage());
    auto ad = loadedInterstitial();
    rt.stage().pointerDown(540, 960);
    // Comes between down and up on purpose: whoever got the down must also get the up, or the app
    // would be left with a press that never ends.
    ad->show();
    rt.stage().pointerUp(540, 960);
    EXPECT_EQ(app.downs, 1);
    EXPECT_EQ(app.ups, 1);
}

TEST_F(Network, TheBannerTakesPressesOnlyOnItselfAndOnlyWhileItShowsAnAd) {
    PressCounter app(rt.stage());
    start();
    auto view = ads().createBannerView();
    // Centred across and at the top, so with a height of 150 px the banner covers y = 50 but not y
    // = 200.
    view->setAlignment(AdAlign::Center, AdAlign::Start);
    view->show();
    rt.stage().pointerDown(540, 50); // no ad yet: the view is empty
    rt.stage().pointerUp(540, 50);
    EXPECT_EQ(app.downs, 1);
    view->load(AdRequest{});
    rt.advance(ads().settings.latencyMs);
    rt.stage().pointerDown(540, 50);
    rt.stage().pointerUp(540, 50);
    // Still 1: the same point that reached the app before the load now belongs to the banner.
    EXPECT_EQ(app.downs, 1);
    rt.stage().pointerDown(540, 200); // below the 150 px banner
    rt.stage().pointerUp(540, 200);
    EXPECT_EQ(app.downs, 2);
    view->hide();
    rt.stage().pointerDown(540, 50);
    // The ad is still loaded here, so hiding the view is enough to give its area back to the app.
    EXPECT_EQ(app.downs, 3);
}

TEST_F(Network, TheConsentFormIsAnsweredByItsButtons) {
    PressCounter app(rt.stage());
    ads().settings.consentRequired = true;
    bool updated = false, loaded = false;
    // Both callbacks are queued and their flags start as false, so the assertion after the advance
    // proves that each ran and reported success.
    ads().requestConsentUpdate([&](bool ok) { updated = ok; });
    ads().loadConsentForm([&](bool ok) { loaded = ok; });
    rt.advance(0);
    ASSERT_TRUE(updated && loaded && ads().consentRequired());
    ads().showConsentForm();
    ASSERT_EQ(ads().overlay().size(), 1u);
    // Presses on the veil go nowhere; the first button of the card consents.
    rt.stage().pointerDown(10, 10);
    rt.stage().pointerUp(10, 10);
    EXPECT_TRUE(ads().consentFormShowing());
    EXPECT_EQ(app.downs, 0);
    // The card is centred; its buttons share its bottom row, 20 dp above its lower edge and 44 dp high.
    const double dp = 3, cw = 360 * dp, ch = 20 * dp + 24 * dp + 32 * dp + 96 * dp + 44 * dp + 40 * dp;
    // With dp = 3 the card is 768 px high, so its lower edge is at 1344 and the middle of the
    // button row at 1344 - 60 - 66 = 1218. Its width is capped at 86 % of the screen, 928.8 px, so
    // its left edge is at 75.6 and the press lands at x = 225.6, 30 dp into the first button.
    const double buttonY = (1920 + ch) / 2 - 20 * dp - 22 * dp, firstX = (1080 - std::min(1080 * 0.86, cw)) / 2 + 20 * dp + 30 * dp;
    rt.stage().pointerDown(firstX, buttonY);
    rt.stage().pointerUp(firstX, buttonY);
    EXPECT_FALSE(ads().consentFormShowing());
    EXPECT_EQ(ads().consentAnswer(), "consent");
    // The answer ends the requirement, although the test leaves settings.consentRequired at true.
    EXPECT_FALSE(ads().consentRequired());
    EXPECT_TRUE(ads().overlay().empty());
}

TEST_F(Network, AnUnsupportedExtensionOffersNothing) {
    TestAdExtension none("none");
    EXPECT_FALSE(none.isSupported());
    EXPECT_FALSE(none.interstitialsSupported());
    EXPECT_FALSE(none.createBannerView());
    EXPECT_FALSE(none.createInterstitial());
    // Starts as true so that false at the end can only come from the callback; a callback that
    // never ran would fail the test.
    bool ok = true;
    none.requestConsentUpdate([&](bool r) { ok = r; });
    rt.advance(0);
    EXPECT_FALSE(ok);
}

} // namespace
} // namespace platform
