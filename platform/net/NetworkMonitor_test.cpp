#include "platform/net/NetworkMonitor.h"

#include <gtest/gtest.h>

#include "platform/net/NetworkChangeWatcher.h"
#include "platform/testing/TestRuntime.h"

namespace {

// Answers every request with the content the test chose; records the addresses.
class FixedWeb : public platform::WebLoader {
public:
    bool answers = true;
    std::vector<std::string> requests;
    void get(const std::string& url, Done done) override {
        requests.push_back(url);
        const bool ok = answers;
        platform::runtime().loop().post([ok, done = std::move(done)] { done(ok ? std::optional<std::string>("") : std::nullopt); });
    }
    void setNetworkAvailable(bool) override {}
    bool networkAvailable() const override { return true; }
};

TEST(NetworkMonitor, ProbesOnceAndReportsOnceOnTheLoop) {
    platform::testing::TestRuntime rt;
    for (bool answers : {true, false}) {
        auto w = std::make_unique<FixedWeb>();
        auto* web = w.get();
        web->answers = answers;
        rt.rt().replaceWeb(std::move(w));
        std::vector<bool> reports;
        platform::NetworkMonitor m("https://probe.example/");
        m.start([&](bool a) { reports.push_back(a); });
        m.start([&](bool) { ADD_FAILURE() << "a monitor probes once"; });
        EXPECT_TRUE(reports.empty()) << "never inside start()";
        EXPECT_TRUE(m.running());
        rt.advance(0);
        EXPECT_EQ(reports, std::vector<bool>{answers});
        EXPECT_EQ(web->requests, std::vector<std::string>{"https://probe.example/"});
        EXPECT_FALSE(m.running());
    }
}

TEST(NetworkMonitor, AStoppedOrDestroyedMonitorNeverReports) {
    platform::testing::TestRuntime rt; // offline: every probe fails at once
    int reports = 0;
    platform::NetworkMonitor stopped("https://probe.example/");
    stopped.start([&](bool) { ++reports; });
    stopped.stop();
    {
        auto gone = std::make_unique<platform::NetworkMonitor>("https://probe.example/");
        gone->start([&](bool) { ++reports; });
    }
    rt.advance(0);
    EXPECT_EQ(reports, 0);
}

TEST(NetworkMonitor, AReportMayDestroyItsOwnMonitor) {
    platform::testing::TestRuntime rt;
    auto m = std::make_unique<platform::NetworkMonitor>("https://probe.example/");
    bool reported = false;
    m->start([&](bool) {
        m.reset();
        reported = true;
    });
    rt.advance(0);
    EXPECT_TRUE(reported);
}

TEST(NetworkChangeWatcher, EndsCleanlyWhetherOrNotNetlinkIsThere) {
    platform::testing::TestRuntime rt;
    int notices = 0;
    {
        platform::NetworkChangeWatcher w([&] { ++notices; });
        rt.advance(10);
    }
    rt.advance(10); // a notice posted just before the end finds nobody
    SUCCEED();
}

} // namespace
