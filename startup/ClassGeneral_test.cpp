#include "startup/ClassGeneral.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/display/Stage.h"
#include "platform/testing/TestRuntime.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;

namespace {

// A web loader whose reachable addresses the test chooses. Reports come on the loop, as the real one's do; with
// `hold` set they wait until release() so a test can act while one is in flight.
class ScriptedWeb : public platform::WebLoader {
public:
    std::set<std::string> up;
    std::vector<std::string> requests;
    bool hold = false;
    std::vector<std::pair<std::string, Done>> held;

    void get(const std::string& url, Done done) override {
        requests.push_back(url);
        if (hold) {
            held.emplace_back(url, std::move(done));
            return;
        }
        answer(url, std::move(done));
    }
    void release() {
        auto h = std::move(held);
        held.clear();
        for (auto& [url, done] : h) answer(url, std::move(done));
    }
    void setNetworkAvailable(bool) override {}
    bool networkAvailable() const override { return true; }

private:
    void answer(const std::string& url, Done done) {
        const bool ok = up.count(url) > 0;
        platform::runtime().loop().post([ok, done = std::move(done)] {
            done(ok ? std::optional<std::string>("ok") : std::nullopt);
        });
    }
};

class ClassGeneralTest : public ::testing::Test {
protected:
    ClassGeneralTest() {
        GV::ResetForTests();
        GV::MainDomain = "https://maker.example/";
        GV::SecondInternetCheck = "https://second.example/";
        auto w = std::make_unique<ScriptedWeb>();
        web = w.get();
        rt.rt().replaceWeb(std::move(w));
        connections += rt.stage().addEventListener(CustomEvent::CHANGE_CONNECTION, [this](platform::Event&) {
            reports.push_back(GV::IsConnected);
        });
    }
    void startGeneral() {
        general = std::make_shared<ClassGeneral>();
        rt.stage().addChild(general);
        rt.advance(0);
    }
    std::string file(const std::string& name) { return rt.storage().readText(rt.storage().inStorage(name)).value_or("<none>"); }
    void write(const std::string& name, const std::string& text) { rt.storage().writeText(rt.storage().inStorage(name), text); }

    platform::testing::TestRuntime rt;
    ScriptedWeb* web = nullptr;
    std::shared_ptr<ClassGeneral> general;
    std::vector<bool> reports; // IsConnected at each CHANGE_CONNECTION
    platform::Connections connections;
};

TEST_F(ClassGeneralTest, CountsTheLaunchInBothFilesFromWhatTheyHold) {
    struct Case {
        std::optional<std::string> rating, total;
        double currentTimes;
        std::string ratingAfter, totalAfter;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 1, "1", "1"},      // first launch
        {"2", "7", 3, "3", "8"},                        // the third launch shows the prompt
        {"10000", "41", 10001, "10001", "42"},          // rated or declined: counts on from 10000
        {"banana", "", 1, "1", "1"},                    // damaged files count as 0
        {"10000\n", "-4", 10001, "10001", "1"},       // a line end keeps the count; a negative one is damaged
        {"99999999999999999999999", "NaN", 1, "1", "1"}, // nothing that cannot be written back
        {"5.0", " 1e3 ", 6, "6", "1001"},              // read as numbers, written back as whole counts
        {"8.75", "0x10", 9, "9", "1"},                  // a fraction of a launch is cut off; hex is no decimal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rating.value_or("<none>"));
        GV::ResetForTests();
        std::filesystem::remove(rt.storage().inStorage(GV::RatingFileName));
        std::filesystem::remove(rt.storage().inStorage(GV::OpenedAppTimesFile));
        if (c.rating) write(GV::RatingFileName, *c.rating);
        if (c.total) write(GV::OpenedAppTimesFile, *c.total);
        auto g = std::make_shared<ClassGeneral>();
        rt.stage().addChild(g);
        EXPECT_EQ(GV::CurrentTimesOpened, c.currentTimes);
        EXPECT_EQ(file(GV::RatingFileName), c.ratingAfter);
        EXPECT_EQ(file(GV::OpenedAppTimesFile), c.totalAfter);
        rt.stage().removeChild(g);
    }
}

TEST_F(ClassGeneralTest, UnwritableCountFilesLeaveTheCountInMemory) {
    // A folder where the files should be: nothing can be read from or written to them.
    std::filesystem::create_directory(rt.storage().inStorage(GV::RatingFileName));
    std::filesystem::create_directory(rt.storage().inStorage(GV::OpenedAppTimesFile));
    startGeneral();
    EXPECT_EQ(GV::CurrentTimesOpened, 1);
    EXPECT_EQ(GV::OpenedAppTimes, 1);
}

TEST_F(ClassGeneralTest, StartsOnceWhenPutOnTheStage) {
    general = std::make_shared<ClassGeneral>();
    EXPECT_TRUE(web->requests.empty());
    EXPECT_EQ(general->InternetCheckDomainsCounter, -1);
    general->StartTest(); // before the watch has started: nothing to test yet
    EXPECT_TRUE(web->requests.empty());
    rt.stage().addChild(general);
    rt.stage().removeChild(general);
    rt.stage().addChild(general);
    rt.advance(0);
    EXPECT_EQ(GV::CurrentTimesOpened, 1);
    EXPECT_EQ(file(GV::RatingFileName), "1");
    EXPECT_TRUE(GV::IsAndroid);
}

TEST_F(ClassGeneralTest, WithoutNetworkTestsBothAddressesAndRetriesEvery30Seconds) {
    startGeneral();
    const std::vector<std::string> pair = {GV::MainDomain, GV::SecondInternetCheck};
    EXPECT_EQ(web->requests, pair);
    EXPECT_EQ(reports, (std::vector<bool>{false, false}));
    EXPECT_FALSE(GV::IsConnected);

    rt.advance(29999);
    EXPECT_EQ(web->requests.size(), 2u);
    rt.advance(1);
    EXPECT_EQ(web->requests, (std::vector<std::string>{pair[0], pair[1], pair[0], pair[1]}));
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_TRUE(general->NetworkChangeTimer.pending());
}

TEST_F(ClassGeneralTest, NetworkChangeDuringTheRetryDelayTestsAtOnceAndDropsTheDelay) {
    startGeneral();
    rt.advance(10000);
    web->up = {GV::MainDomain};
    rt.stage().dispatchEvent(platform::events::NETWORK_CHANGE);
    rt.advance(0);
    EXPECT_EQ(web->requests.back(), GV::MainDomain);
    EXPECT_EQ(web->requests.size(), 3u);
    EXPECT_TRUE(GV::IsConnected);
    EXPECT_EQ(general->InternetCheckDomainsCounter, 0);
    // Connected: the watch rests until the next network change.
    rt.advance(120000);
    EXPECT_EQ(web->requests.size(), 3u);
    EXPECT_FALSE(general->NetworkChangeTimer.pending());
}

TEST_F(ClassGeneralTest, MakersServerDownButSecondAddressUpGivesConnectedAfterTheSecondReport) {
    web->up = {GV::SecondInternetCheck};
    startGeneral();
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
    EXPECT_TRUE(GV::IsConnected);
    EXPECT_EQ(general->InternetCheckDomainsCounter, 0);
    // A later change begins again with the maker's server, and its failure clears IsConnected at once.
    rt.stage().dispatchEvent(platform::events::NETWORK_CHANGE);
    rt.advance(0);
    EXPECT_EQ(web->requests, (std::vector<std::string>{GV::MainDomain, GV::SecondInternetCheck, GV::MainDomain,
                                                        GV::SecondInternetCheck}));
    EXPECT_EQ(reports, (std::vector<bool>{false, true, false, true}));
}

TEST_F(ClassGeneralTest, ANetworkChangeWhileATestIsInFlightReplacesIt) {
    web->hold = true;
    startGeneral();
    ASSERT_EQ(web->requests.size(), 1u);
    rt.stage().dispatchEvent(platform::events::NETWORK_CHANGE); // tests the second address, the first is dropped
    web->hold = false;
    web->release();
    rt.advance(0);
    // Only the second test's report counts: it fails, both addresses have been tried, one retry is pending.
    EXPECT_EQ(reports, (std::vector<bool>{false}));
    EXPECT_EQ(web->requests, (std::vector<std::string>{GV::MainDomain, GV::SecondInternetCheck}));
    rt.advance(30000);
    EXPECT_EQ(web->requests.size(), 4u);
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(ClassGeneralTest, ATestThatNeverReportsLeavesTheStateAsItWas) {
    web->up = {GV::MainDomain};
    startGeneral();
    ASSERT_TRUE(GV::IsConnected);
    web->hold = true;
    rt.stage().dispatchEvent(platform::events::NETWORK_CHANGE);
    rt.advance(600000);
    EXPECT_TRUE(GV::IsConnected);
    EXPECT_EQ(reports.size(), 1u);
    // Destroyed with the test in flight: the late report reaches nobody.
    rt.stage().removeChild(general);
    general.reset();
    web->release();
    rt.advance(0);
    EXPECT_EQ(reports.size(), 1u);
}

} // namespace
