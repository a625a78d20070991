// The promotion road against the local promotion server: the app's downloaders on the virtual clock, talking HTTP
// to tools/promo-server on a loopback port.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/net/CurlWebLoader.h"
#include "promotion/GlobalAff.h"
#include "startup/main.h"
#include "tests/support/AppHarness.h"
#include "tests/support/PromoServerProcess.h"

namespace fs = std::filesystem;
using glimmer_test::PromoServerProcess;

namespace {

constexpr const char* kStore = "/apps/promotionNew/Google";

// Requests the server saw, each stamped with the virtual time by which it had been served.
class ServerWatch {
public:
    explicit ServerWatch(PromoServerProcess& s) : server_(s) {}
    void collect(int64_t now) {
        for (auto& e : server_.newEntries()) {
            e.at = now;
            seen.push_back(std::move(e));
        }
    }
    std::vector<PromoServerProcess::Entry> matching(const std::string& pathPart) const {
        std::vector<PromoServerProcess::Entry> out;
        for (const auto& e : seen) {
            if (e.path.find(pathPart) != std::string::npos) out.push_back(e);
        }
        return out;
    }
    std::vector<int64_t> times(const std::string& pathPart, const std::string& queryPart = "") const {
        std::vector<int64_t> out;
        for (const auto& e : matching(pathPart)) {
            if (e.query.find(queryPart) != std::string::npos) out.push_back(e.at);
        }
        return out;
    }
    std::vector<PromoServerProcess::Entry> seen;

private:
    PromoServerProcess& server_;
};

void pointAtServer(platform::Runtime& rt, const PromoServerProcess& server) {
    auto& s = rt.settings();
    s.serverPath = server.serverPath();
    s.mainDomain = server.base();
    s.secondInternetCheck = server.base();
    rt.replaceWeb(std::make_unique<platform::CurlWebLoader>());
}

} // namespace

TEST(PromotionServer, FirstStartOnlineDownloadsEachChannelByItsBatchRules) {
    PromoServerProcess server;
    ASSERT_TRUE(server.running());
    glimmer_test::AppHarness app;
    pointAtServer(app.rt().rt(), server);
    ServerWatch watch(server);
    app.start();
    // Stamped in steps of 100 ms, so a request's time is known to within a step.
    const auto run = [&](int64_t until) {
        while (app.rt().clock().uptime() < until) {
            app.advance(100);
            watch.collect(app.rt().clock().uptime());
        }
    };
    run(700000);

    // Self: both version files about 3.2 s after the shell's set-up (3000 ms to the downloader, 200 ms to its start).
    const auto appVersion = watch.times(std::string(kStore) + "/version0017.txt");
    const auto selfVersion = watch.times(std::string(kStore) + "/Self/MainCampaignsVer.txt");
    ASSERT_EQ(appVersion.size(), 1u);
    EXPECT_EQ(selfVersion, appVersion);
    EXPECT_GE(appVersion[0], 3200);
    EXPECT_LE(appVersion[0], 3300);
    // One campaign a batch, 300 s from batch start to batch start: 0105, 0106, 0107 by priority.
    std::vector<int64_t> selfTitles;
    for (const auto* n : {"0105", "0106", "0107"}) {
        const auto t = watch.times("/Self/title.php", "post_campaignNum=" + std::string(n));
        ASSERT_EQ(t.size(), 1u) << n;
        selfTitles.push_back(t[0]);
    }
    EXPECT_EQ(selfTitles[1] - selfTitles[0], 300000);
    EXPECT_EQ(selfTitles[2] - selfTitles[1], 300000);
    EXPECT_EQ(watch.times("/Self/title.php").size(), 3u) << "0101 and 0000 came complete with the seed";

    // AffBanner starts 10 s later: four in the first batch, the fifth 200 s after it.
    auto bannerTitles = watch.times("/AffBanner/title.php");
    ASSERT_EQ(bannerTitles.size(), 5u);
    EXPECT_EQ(bannerTitles[0], bannerTitles[3]);
    EXPECT_EQ(bannerTitles[4] - bannerTitles[0], 200000);
    EXPECT_GE(bannerTitles[0] - appVersion[0], 10000);
    // Aff: two a batch, and two fill its list.
    auto affTitles = watch.times("/Aff/title.php");
    ASSERT_EQ(affTitles.size(), 2u);
    EXPECT_EQ(affTitles[0], affTitles[1]);

    for (const auto& ch : GlobalAff::Channels) EXPECT_TRUE(GlobalAff::ToDownload[ch].empty()) << ch;
    auto self = GlobalAff::ToPromoteToDo["Self"];
    std::sort(self.begin(), self.end());
    EXPECT_EQ(self, (std::vector<std::string>{"0000", "0101", "0105", "0106", "0107"}));
    const auto selfDir = app.rt().storageDir() / "PromotionNew" / "Self";
    EXPECT_FALSE(fs::exists(selfDir / "0102")) << "no longer listed: pruned";
    EXPECT_TRUE(fs::exists(selfDir / "0105" / "screens.txt"));
    EXPECT_EQ(app.rt().storage().readText(app.rt().storageDir() / "version.txt"), "202");
}
