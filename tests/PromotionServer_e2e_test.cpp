// The promotion road against the local promotion server: the app's downloaders on the virtual clock, talking HTTP
// to tools/promo-server on a loopback port.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include <pugixml.hpp>

#include "core/GlobalVarContainer.h"
#include "platform/display/Stage.h"
#include "platform/net/CurlWebLoader.h"
#include "platform/testing/TestRuntime.h"
#include "promotion/ClassDownloader.h"
#include "promotion/GlobalAff.h"
#include "promotion/MainCampaignsFile.h"
#include "startup/main.h"
#include "tests/support/AppHarness.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/PromoServerProcess.h"

namespace fs = std::filesystem;
using glimmer_test::PromoServerProcess;
using glimmer_test::ReadFile;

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

// --- fault matrix -------------------------------------------------------------------------------------------------

namespace {

enum class Kind { AppVersion, MainVersion, MainList, Title, Screens, Media };

struct FaultCase {
    std::string fault; // as the server takes it, after the pattern
    Kind kind;
};

std::string kindName(Kind k) {
    static const char* names[] = {"AppVersion", "MainVersion", "MainList", "Title", "Screens", "Media"};
    return names[static_cast<int>(k)];
}

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.fault << " on " << kindName(c.kind); }

std::string patternOf(Kind k) {
    switch (k) {
    case Kind::AppVersion: return std::string(kStore) + "/version0017.txt";
    case Kind::MainVersion: return "*/Self/MainCampaignsVer.txt";
    case Kind::MainList: return "*/Self/MainCampaigns.php";
    case Kind::Title: return "*/Self/title.php";
    case Kind::Screens: return "*/Self/screens.php";
    case Kind::Media: return "*/Self/0105/*";
    }
    return "";
}

constexpr int64_t kVersionInterval = 600000;
constexpr int64_t kGarbageBytes = 4096;

// One fault on one kind of request of the "Self" downloader, which starts with the seed tree in place and its stored
// list one version behind the server's. The server lists one new campaign, 0105, so a skipped campaign comes up again
// at once.
class FaultMatrix : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("glimmer-faults-" + std::to_string(rd()));
        fs::create_directories(dir_);
        // The server's tree: the sample, with Self listing 0101 (in the seed), 0105 (new) and the all-apps entry.
        fs::copy(PromoServerProcess::SampleTree(), dir_ / "tree", fs::copy_options::recursive);
        const fs::path selfList = dir_ / "tree" / "apps/promotionNew/Google/Self/MainCampaigns.xml";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(selfList.c_str()));
        for (const char* gone : {"0106", "0107"}) doc.child("main").remove_child(doc.child("main").find_child_by_attribute("Settings", "Num", gone));
        ASSERT_TRUE(doc.save_file(selfList.c_str(), "  ", pugi::format_default, pugi::encoding_utf8));

        platform::testing::TestRuntime::Options o;
        o.storageDir = dir_ / "outside" / "storage";
        rt_ = std::make_unique<platform::testing::TestRuntime>(o);
        auto& settings = rt_->rt().settings();
        settings.totalTimeoutMs = 500; // a stalled request fails quickly in real time; a delayed one comes in time
        settings.bodyCapBytes = 1024 * 1024;             // the sample's files are far smaller
        GlobalVarContainer::ResetForTests();
        GlobalAff::ResetForTests();
        const std::string fault = patternOf(GetParam().kind) + ":" + GetParam().fault;
        server_ = std::make_unique<PromoServerProcess>(std::vector<std::string>{fault}, dir_ / "tree");
        ASSERT_TRUE(server_->running());
        pointAtServer(rt_->rt(), *server_);
        GlobalVarContainer::ApplyDeploymentSettings();
        GlobalVarContainer::IsConnected = true;
        GlobalVarContainer::Country = "us";
        GlobalVarContainer::Language = "en";
        GlobalVarContainer::LanguagesSupported = std::map<std::string, std::string>{{"en", "1"}};
        GlobalAff::InitAff();
        GlobalAff::RefreshMainXML["Self"] = kVersionInterval;
        rt_->stage().setFrameRate(1);

        auto& storage = rt_->storage();
        ASSERT_TRUE(storage.copy(storage.appDir() / "AND_promotion", storage.inStorage("PromotionNew")));
        ASSERT_TRUE(storage.writeText(GlobalAff::MainVersionPath(storage.storageDir(), "Self"), "1"));
        initialMain_ = ReadFile(GlobalAff::MainFilePath(storage.storageDir(), "Self"));
    }
    void TearDown() override {
        downloader_.reset();
        rt_.reset();
        server_.reset();
        fs::remove_all(dir_);
    }

    void run(int64_t until) {
        auto& stage = rt_->stage();
        downloader_ = std::make_shared<ClassDownloader>("Self");
        stage.addChild(downloader_);
        ServerWatch watch(*server_);
        while (rt_->clock().uptime() < until) {
            rt_->advance(100);
            watch.collect(rt_->clock().uptime());
        }
        seen_ = watch.seen;
    }
    // Times of the requests the fault was put on (the hops of a redirect loop not counted).
    std::vector<int64_t> faultedTimes() const {
        std::vector<int64_t> t;
        for (const auto& e : seen_) {
            if (!e.fault.empty() && e.query.find("__hop") == std::string::npos) t.push_back(e.at);
        }
        return t;
    }
    bool failing() const {
        const auto& c = GetParam();
        if (c.fault.rfind("delay", 0) == 0) return false;
        // Garbage is content: a title or a picture is stored as it came; a version or a list of it is refused.
        return !(c.fault == "garbage" && (c.kind == Kind::Title || c.kind == Kind::Media));
    }
    fs::path storageDir() const { return dir_ / "outside" / "storage"; }
    fs::path serverSelf() const { return dir_ / "tree" / "apps/promotionNew/Google/Self"; }

    fs::path dir_;
    std::unique_ptr<platform::testing::TestRuntime> rt_;
    std::unique_ptr<PromoServerProcess> server_;
    std::shared_ptr<ClassDownloader> downloader_;
    std::vector<PromoServerProcess::Entry> seen_;
    std::string initialMain_;
};

std::vector<int64_t> repeated(std::initializer_list<int64_t> at, size_t n) {
    std::vector<int64_t> out;
    for (auto t : at) out.insert(out.end(), n, t);
    return out;
}

TEST_P(FaultMatrix, TheTreeStaysIntactAndTheRetryComesOnSchedule) {
    const auto& c = GetParam();
    const bool campaignLevel = c.kind == Kind::Title || c.kind == Kind::Screens || c.kind == Kind::Media;
    run(campaignLevel ? 200000 : kVersionInterval + 100000);

    // The schedule of the faulted requests.
    std::vector<int64_t> want;
    switch (c.kind) {
    case Kind::AppVersion:
    case Kind::MainVersion: want = {200, 200 + kVersionInterval}; break;
    case Kind::MainList: want = failing() ? std::vector<int64_t>{200, 200 + kVersionInterval} : std::vector<int64_t>{200}; break;
    // More than 5 failed requests in a row pause for RetryCampaigns.
    case Kind::Title: want = failing() ? repeated({200, 180200}, 6) : std::vector<int64_t>{200}; break;
    // The title succeeds in between, so it is the 9 skips that pause.
    case Kind::Screens: want = failing() ? repeated({200, 180200}, 9) : std::vector<int64_t>{200}; break;
    case Kind::Media: want = failing() ? repeated({200, 180200}, 9) : repeated({200}, 3); break;
    }
    EXPECT_EQ(faultedTimes(), want);

    // Nothing outside the storage folder, no half-written file anywhere in it.
    std::vector<std::string> outside;
    for (const auto& e : fs::directory_iterator(dir_ / "outside")) outside.push_back(e.path().filename().string());
    EXPECT_EQ(outside, std::vector<std::string>{"storage"});
    for (const auto& e : fs::recursive_directory_iterator(storageDir())) {
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }

    // The stored list is a campaign list; a failed or refused list request left the old one and its version.
    const auto stored = MainCampaignsFromText(ReadFile(GlobalAff::MainFilePath(storageDir(), "Self")), GlobalVarContainer::key);
    ASSERT_TRUE(stored);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(stored->text.c_str()));
    EXPECT_STREQ(doc.document_element().name(), "main");
    const std::string version = ReadFile(GlobalAff::MainVersionPath(storageDir(), "Self"));
    if (c.kind == Kind::MainList && failing()) {
        EXPECT_EQ(ReadFile(GlobalAff::MainFilePath(storageDir(), "Self")), initialMain_);
        EXPECT_EQ(version, "1");
    } else {
        EXPECT_EQ(version, c.kind == Kind::MainVersion && failing() ? "" : "2");
    }
    const bool appVersionRefused = c.kind == Kind::AppVersion && failing();
    EXPECT_EQ(fs::exists(storageDir() / "version.txt"), !appVersionRefused);

    // Every media file is whole: as the server has it (or as the seed had it), or the whole of the garbage sent.
    const fs::path self = storageDir() / "PromotionNew" / "Self";
    for (const auto& n : fs::directory_iterator(self)) {
        if (!n.is_directory()) continue;
        const std::string num = n.path().filename().string();
        for (const auto& f : fs::directory_iterator(n.path())) {
            const std::string name = f.path().filename().string();
            if (name == "title.xml" || name == "screens.txt" || name == "stats.txt") continue;
            const fs::path onServer = serverSelf() / num / name;
            const fs::path inSeed = rt_->storage().appDir() / "AND_promotion" / "Self" / num / name;
            if (c.fault == "garbage" && c.kind == Kind::Media && num == "0105") {
                EXPECT_EQ(fs::file_size(f.path()), static_cast<uintmax_t>(kGarbageBytes)) << f.path();
            } else if (fs::exists(inSeed) && ReadFile(inSeed) == ReadFile(f.path())) {
                continue;
            } else {
                EXPECT_EQ(ReadFile(f.path()), ReadFile(onServer)) << f.path();
            }
        }
        if (fs::exists(n.path() / "screens.txt")) {
            EXPECT_TRUE(fs::exists(n.path() / "title.xml")) << num;
        }
    }
    // The new campaign is complete unless its own requests keep failing, or the list that names it never came.
    const bool campaignBlocked = campaignLevel && failing();
    const bool listRefused = c.kind == Kind::MainList && failing();
    EXPECT_EQ(fs::exists(self / "0105" / "screens.txt"), !campaignBlocked && !listRefused);
    EXPECT_EQ(GlobalAff::ToDownload["Self"].ToDo, campaignBlocked ? std::vector<std::string>{"0105"} : std::vector<std::string>{});
    if (listRefused) {
        EXPECT_FALSE(fs::exists(self / "0105"));
    }
}

std::vector<FaultCase> allFaultCases() {
    std::vector<FaultCase> cases;
    for (const char* fault : {"delay=200", "status=503", "cut", "stall=1000", "redirect-loop", "redirect-scheme", "oversize=2000000", "garbage"}) {
        for (Kind k : {Kind::AppVersion, Kind::MainVersion, Kind::MainList, Kind::Title, Kind::Screens, Kind::Media}) cases.push_back({fault, k});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachFaultOnEachRequest, FaultMatrix, ::testing::ValuesIn(allFaultCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& p) {
                             std::string f = p.param.fault.substr(0, p.param.fault.find('='));
                             std::erase(f, '-');
                             return f + "_" + kindName(p.param.kind);
                         });

} // namespace
