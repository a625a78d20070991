// The banner and interstitial holders on the virtual clock, against the test ad network.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ClassAffSwitcher.h"
#include "ads/ClassBannerSwitcher.h"
#include "core/CustomEvent.h"
#include "platform/display/Stage.h"
#include "promotion/PromotionFixture.h"

using GV = GlobalVarContainer;
using promotion_testing::mainXml;
using promotion_testing::settings;

namespace {

class AdHolders : public promotion_testing::PromotionFixture {
protected:
    void SetUp() override {
        PromotionFixture::SetUp();
        GV::IsAndroid = true;
        ads().settings.latencyMs = 1000;
        ads().settings.startMs = 500;
    }
    void TearDown() override {
        for (auto& h : added_) h->removeFromParent();
        PromotionFixture::TearDown();
    }
    platform::TestAdExtension& ads() { return rt.ads(); }

    std::shared_ptr<ClassBannerSwitcher> addBanner(double x = 0, double y = 0, const std::string& align = "Top") {
        auto b = std::make_shared<ClassBannerSwitcher>(x, y, 150, 1080, align);
        rt.stage().addChild(b);
        added_.push_back(b);
        return b;
    }
    std::shared_ptr<ClassAffSwitcher> addInterstitial() {
        auto a = std::make_shared<ClassAffSwitcher>();
        rt.stage().addChild(a);
        added_.push_back(a);
        return a;
    }
    int64_t uptime() { return rt.rt().clock().uptime(); }
    std::vector<int64_t> requestTimes(const std::string& kind) {
        std::vector<int64_t> t;
        for (const auto& r : ads().requests())
            if (r.kind == kind) t.push_back(r.at);
        return t;
    }
    std::vector<std::shared_ptr<platform::DisplayObject>> added_;
};

// ---- The shared start ----

TEST_F(AdHolders, BannerHiddenBeforeTheServiceStartedIsMadeHiddenAndStillAsksForItsFirstAd) {
    auto banner = addBanner();
    banner->SetVisibility(false); // the shell hides it at once (a form is open)
    EXPECT_FALSE(ads().banner());
    rt.advance(600); // the service has started: the view is made
    ASSERT_TRUE(ads().banner());
    EXPECT_TRUE(banner->InitAdmob);
    EXPECT_FALSE(ads().banner()->visible());
    EXPECT_EQ(requestTimes("banner"), std::vector<int64_t>{500});
    rt.advance(1000);
    EXPECT_TRUE(ads().banner()->hasAd());
    EXPECT_TRUE(ads().overlay().empty()); // loaded, but not seen
    banner->SetVisibility(true);
    EXPECT_EQ(ads().overlay().size(), 1u);
}

TEST_F(AdHolders, TheInterstitialHolderJoinsTheStartWithoutASecondOne) {
    struct Case {
        int64_t joinAfter;        // when the interstitial holder is added, after the banner holder
        int64_t firstRequestAt;   // its first ad request
    } cases[] = {
        {5000, 5000}, // the service has started: the ad object is made at once
        {100, 1100},  // still starting: it polls every 1000 ms and finds it started at the first poll
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joinAfter);
        GlobalAff::AdmobInit = GlobalAff::AdmobInitPending = false;
        platform::testing::TestRuntime fresh;
        auto& ext = fresh.ads();
        ext.settings.startMs = 500;
        auto banner = std::make_shared<ClassBannerSwitcher>(0, 0, 150, 1080, "Top");
        fresh.stage().addChild(banner);
        fresh.advance(c.joinAfter);
        auto aff = std::make_shared<ClassAffSwitcher>();
        fresh.stage().addChild(aff);
        EXPECT_EQ(GlobalAff::AdmobInitPending, c.joinAfter < 500);
        fresh.advance(6000);
        EXPECT_EQ(ext.startsRequested(), 1);
        EXPECT_TRUE(aff->InitAdmob);
        std::vector<int64_t> t;
        for (const auto& r : ext.requests())
            if (r.kind == "interstitial") t.push_back(r.at);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t.front(), c.firstRequestAt);
        banner->removeFromParent();
        aff->removeFromParent();
    }
}

TEST_F(AdHolders, AnUnsupportedExtensionMeansNothingHappensAtAll) {
    ads().settings.supported = false;
    auto banner = addBanner();
    auto aff = addInterstitial();
    banner->SetVisibility(true);
    aff->ShowAffiliate();
    rt.advance(60000);
    banner->SetVisibility(true);
    aff->ShowAffiliate();
    EXPECT_EQ(ads().servicesChecks(), 0);
    EXPECT_EQ(ads().startsRequested(), 0);
    EXPECT_TRUE(ads().requests().empty());
    EXPECT_FALSE(ads().banner());
    EXPECT_FALSE(ads().interstitial());
    EXPECT_FALSE(GlobalAff::AdmobInit || GlobalAff::AdmobInitPending);
    EXPECT_TRUE(ads().overlay().empty());
}

TEST_F(AdHolders, ServicesErrorsShowTheDialogOnlyWhenFixableAndRetryAtTheNextShow) {
    ads().settings.servicesResult = 16; // not one the user can fix
    auto banner = addBanner();
    banner->SetVisibility(true);
    EXPECT_EQ(ads().errorDialogsShown(), 0);
    EXPECT_EQ(ads().startsRequested(), 0);

    ads().settings.servicesResult = 2; // an update is needed
    banner->SetVisibility(true);
    EXPECT_EQ(ads().errorDialogsShown(), 1);
    rt.advance(10000); // nothing retries by itself
    EXPECT_EQ(ads().servicesChecks(), 3); // at start and at each of the two shows
    banner->SetVisibility(false);
    EXPECT_EQ(ads().servicesChecks(), 3); // hiding never tries
    banner->SetVisibility(true);
    EXPECT_EQ(ads().errorDialogsShown(), 2); // the dialog again at the next show
    EXPECT_EQ(ads().startsRequested(), 0);

    ASSERT_TRUE(ads().answerServicesDialog(true)); // the user updates
    banner->SetVisibility(true);
    EXPECT_EQ(ads().startsRequested(), 1);
    rt.advance(600);
    ASSERT_TRUE(ads().banner());
    EXPECT_TRUE(ads().banner()->visible());
}

TEST_F(AdHolders, TheServicesCheckRunsOnlyOnAndroid) {
    GV::IsAndroid = false;
    ads().settings.servicesResult = 2;
    auto banner = addBanner();
    rt.advance(600);
    EXPECT_EQ(ads().servicesChecks(), 0);
    EXPECT_TRUE(banner->InitAdmob);
}

// ---- Banner ----

TEST_F(AdHolders, ThreeFailuresInARowAreEachRetried30SecondsAfterTheOneBefore) {
    ads().settings.latencyMs = 0;
    ads().settings.bannerFailures = 3;
    addBanner()->SetVisibility(true);
    rt.advance(100000);
    EXPECT_EQ(requestTimes("banner"), (std::vector<int64_t>{500, 30500, 60500, 90500}));
    EXPECT_TRUE(ads().banner()->hasAd());
    for (const auto& r : ads().requests()) EXPECT_FALSE(r.childDirected); // the setting is off: plain requests
    rt.advance(100000);
    EXPECT_EQ(ads().requests().size(), 4u); // a loaded ad needs nothing more
}

TEST_F(AdHolders, ChildDirectedTagsEveryRequestTheFirstOneToo) {
    GV::ChildDirected = true;
    ads().settings.latencyMs = 0;
    ads().settings.bannerFailures = 1;
    ads().settings.interstitialFailures = 1;
    addBanner()->SetVisibility(true);
    addInterstitial();
    rt.advance(40000);
    ASSERT_EQ(requestTimes("banner").size(), 2u);
    ASSERT_EQ(requestTimes("interstitial").size(), 2u);
    for (const auto& r : ads().requests()) EXPECT_TRUE(r.childDirected) << r.kind << " at " << r.at;
}

TEST_F(AdHolders, PlacementFollowsTheAlignment) {
    // A 1080x1920 stage at 480 dpi: the adaptive banner is 50 dp, 150 px high, and spans the width.
    struct Case {
        std::string align;
        double offsetX, offsetY;
        double x, y;
    } cases[] = {
        {"Top", 0, 0, 0, 0},          {"Top", 30, 50, 30, 50}, // an offset below the top edge is taken as it is
        {"Top", 30, 0, 0, 0},         {"Center", 0, 0, 0, 885},
        {"Bottom", 0, 0, 0, 1770},    {"left", 0, 80, 0, 1770},  {"", 0, 0, 0, 1770},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align + " " + std::to_string(c.offsetY));
        GlobalAff::AdmobInit = true; // started already: the view is made at once
        auto banner = std::make_shared<ClassBannerSwitcher>(c.offsetX, c.offsetY, 150, 1080, c.align);
        rt.stage().addChild(banner);
        ASSERT_TRUE(banner->Banner);
        const auto f = ads().banner()->frame();
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.y, c.y);
        EXPECT_EQ(f.width, 1080);
        EXPECT_EQ(f.height, 150);
        banner->removeFromParent();
    }
}

TEST_F(AdHolders, RulesChangesOfTheBannerChannelChangeNothing) {
    auto banner = addBanner();
    banner->SetVisibility(true);
    rt.advance(2000);
    const auto before = ads().stateJson();
    write(channelDir("AffBanner") / "rules.xml", mainXml("<R AppID=\"0017\" ShowType=\"2\" ShowTime=\"5\"/>"));
    GlobalAff::LoadRulesXMLFile("AffBanner");
    rt.advance(60000);
    EXPECT_EQ(ads().stateJson(), before);
}

TEST_F(AdHolders, EachHolderPreparesItsChannelListAtStart) {
    for (const std::string ch : {"AffBanner", "Aff"}) {
        completeCampaign(ch, "0001");
        write(GlobalAff::MainFilePath(storage(), ch), mainXml(settings("0001")));
    }
    addBanner();
    EXPECT_EQ(GlobalAff::ToPromoteToDo["AffBanner"], std::vector<std::string>{"0001"});
    EXPECT_TRUE(GlobalAff::ToPromoteToDo["Aff"].empty());
    addInterstitial();
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Aff"], std::vector<std::string>{"0001"});
}

// ---- Interstitial ----

class Interstitials : public AdHolders {
protected:
    void SetUp() override {
        AdHolders::SetUp();
        GlobalAff::AdmobInit = true; // the banner holder started the service
        aff = addInterstitial();
        rt.advance(1000); // the ad loaded in advance has arrived
        ASSERT_TRUE(ads().interstitial() && ads().interstitial()->isLoaded());
    }
    // Asks for an interstitial `afterMs` after the previous step; true when one shows.
    bool askAfter(int64_t afterMs) {
        rt.advance(afterMs);
        aff->ShowAffiliate();
        rt.advance(0);
        const bool showing = ads().interstitialShowing();
        if (showing) ads().dismissInterstitial();
        rt.advance(0);
        return showing;
    }
    std::shared_ptr<ClassAffSwitcher> aff;
};

TEST_F(Interstitials, TheMinimumGapHoldsRequestsBack) {
    EXPECT_TRUE(askAfter(0));      // the first request with an ad loaded: at once, LastTimeOfShow is 0
    EXPECT_FALSE(askAfter(20000)); // 20 s later: too soon, though an ad has been loaded again 10 s after the show
    EXPECT_TRUE(ads().interstitial()->isLoaded());
    EXPECT_TRUE(askAfter(11000));  // 31 s after the show
}

TEST_F(Interstitials, ARulesFileGapOf60) {
    write(channelDir("Aff") / "rules.xml", mainXml("<R AppID=\"0017\" BetwAds=\"60\"/>"));
    GlobalAff::LoadRulesXMLFile("Aff");
    EXPECT_TRUE(askAfter(0));
    EXPECT_FALSE(askAfter(31000));
    EXPECT_FALSE(askAfter(29000)); // exactly 60 s: not more than the gap
    EXPECT_TRUE(askAfter(1000));
}

TEST_F(AdHolders, ARequestWithNoAdLoadedShowsNothingAndLoadsOneAtOnce) {
    ads().settings.latencyMs = -1; // the network answers only when told
    GlobalAff::AdmobInit = true;
    auto aff = addInterstitial(); // loads an ad in advance
    ASSERT_EQ(requestTimes("interstitial").size(), 1u);
    aff->ShowAffiliate(); // none loaded yet: nothing shows, and the request on its way is awaited
    EXPECT_FALSE(ads().interstitialShowing());
    EXPECT_EQ(requestTimes("interstitial").size(), 1u);
    ASSERT_TRUE(ads().answerInterstitial(false)); // failed: the next load would come 10 s later
    rt.advance(3000);
    aff->ShowAffiliate(); // none loaded: a load starts at once, in place of the one 10 s after the failure
    EXPECT_EQ(requestTimes("interstitial"), (std::vector<int64_t>{0, 3000}));
    rt.advance(20000);
    EXPECT_EQ(requestTimes("interstitial").size(), 2u);
    EXPECT_EQ(aff->LastTimeOfShow, 0); // the request is not remembered
    ASSERT_TRUE(ads().answerInterstitial(true));
    aff->ShowAffiliate(); // the next request after it has loaded shows it
    rt.advance(0);
    EXPECT_TRUE(ads().interstitialShowing());
}

TEST_F(Interstitials, AFailedShowKeepsTheTimeOfTheAttempt) {
    ads().settings.showFailures = 1;
    const int64_t asked = rt.rt().clock().now();
    EXPECT_FALSE(askAfter(0)); // the show fails
    EXPECT_EQ(aff->LastTimeOfShow, asked);
    EXPECT_FALSE(askAfter(20000)); // an ad has been loaded 10 s later, but the full gap holds
    EXPECT_TRUE(askAfter(11000));
}

TEST_F(Interstitials, DismissalSendsCloseAff) {
    int closes = 0;
    auto c = rt.stage().addEventListener(CustomEvent::CLOSE_AFF, [&](platform::Event&) { ++closes; });
    aff->ShowAffiliate();
    rt.advance(0);
    EXPECT_EQ(closes, 0);
    ASSERT_TRUE(ads().dismissInterstitial());
    rt.advance(0);
    EXPECT_EQ(closes, 1);
    c.disconnect();
}

TEST_F(AdHolders, InterstitialsUnsupportedLeaveTheHolderIdle) {
    ads().settings.interstitialsSupported = false;
    GlobalAff::AdmobInit = true;
    auto aff = addInterstitial();
    aff->ShowAffiliate();
    rt.advance(30000);
    aff->ShowAffiliate();
    EXPECT_FALSE(aff->InitAdmob);
    EXPECT_TRUE(requestTimes("interstitial").empty());
}

TEST_F(AdHolders, AnInterstitialHolderWithoutServicesMakesItsAdOnceTheBannerStartedThem) {
    ads().settings.servicesResult = 2;
    auto banner = addBanner();
    auto aff = addInterstitial();
    aff->ShowAffiliate();
    EXPECT_FALSE(ads().interstitial());
    ASSERT_TRUE(ads().answerServicesDialog(true));
    banner->SetVisibility(true); // the banner's next show starts the service
    rt.advance(600);
    EXPECT_FALSE(aff->InitAdmob);
    aff->ShowAffiliate(); // makes the ad object and loads an ad
    EXPECT_TRUE(aff->InitAdmob);
    rt.advance(1000);
    aff->ShowAffiliate(); // and this one shows it
    rt.advance(0);
    EXPECT_TRUE(ads().interstitialShowing());
}

} // namespace
