// Banner and interstitial of the test ad network in whole runs: the shell's timings, its forms and the triggers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ClassAffSwitcher.h"
#include "ads/ClassBannerSwitcher.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "tests/support/AppHarness.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;
using GV = GlobalVarContainer;

namespace {

class AdRuns : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("glimmer-ads-" + std::to_string(rd()));
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Runs a script on a fresh storage folder with the test ad network (unless `extra` chooses); `extra` adds options.
    glimmer_test::ProgramRun run(const fs::path& script, const std::string& extra = "") {
        const std::string ads = extra.find("--ads") == std::string::npos ? "--ads test " : "";
        return glimmer_test::RunGlimmer("--headless --storage " + (dir_ / "storage").string() + " --script " +
                                            script.string() + " --shots " + (dir_ / "shots").string() + " " + ads + extra,
                                        dir_);
    }
    fs::path writeScript(const std::string& text) {
        fs::create_directories(dir_);
        std::ofstream(dir_ / "script.txt") << text;
        return dir_ / "script.txt";
    }
    static std::vector<std::string> linesWith(const std::string& text, const std::string& what) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (l.find(what) != std::string::npos) out.push_back(l);
        return out;
    }
    fs::path dir_;
};

// The example script: banner 15 s after the screen build, hidden under the chooser, the promotion form on the second
// press, then a test interstitial that the script closes; every request tagged when ChildDirected is set.
TEST_F(AdRuns, TheExampleScriptShowsBannerAndInterstitialOverTheApp) {
    for (bool childDirected : {false, true}) {
        SCOPED_TRACE(childDirected);
        fs::remove_all(dir_);
        const auto r = run(glimmer_test::ScriptsDir() / "ads.txt",
                           childDirected ? "--config " + (glimmer_test::ScriptsDir() / "child_directed.ini").string() : "");
        ASSERT_EQ(r.status, 0) << r.err;
        for (const char* shot : {"banner.png", "chooser.png", "interstitial.png", "after.png"})
            EXPECT_TRUE(fs::exists(dir_ / "shots" / shot)) << shot;
        const auto states = linesWith(r.out, "\"serviceStarted\"");
        ASSERT_EQ(states.size(), 4u) << r.out;
        EXPECT_NE(states[0].find("\"banner\":{\"visible\":true,\"loaded\":true"), std::string::npos) << states[0];
        EXPECT_NE(states[0].find("\"y\":0,\"width\":1080,\"height\":150,\"placement\":\"center top\""), std::string::npos);
        EXPECT_NE(states[1].find("\"banner\":{\"visible\":false"), std::string::npos) << states[1];
        EXPECT_NE(states[2].find("\"showing\":true"), std::string::npos) << states[2];
        EXPECT_NE(states[3].find("\"banner\":{\"visible\":true"), std::string::npos) << states[3];
        EXPECT_NE(states[3].find("\"showing\":false"), std::string::npos) << states[3];
        const auto requests = linesWith(r.out, "\"kind\":");
        ASSERT_EQ(requests.size(), 2u) << r.out;
        EXPECT_NE(requests[0].find("\"kind\":\"banner\""), std::string::npos);
        EXPECT_NE(requests[1].find("\"kind\":\"interstitial\""), std::string::npos);
        for (const auto& q : requests)
            EXPECT_NE(q.find(childDirected ? "\"childDirected\":true" : "\"childDirected\":false"), std::string::npos) << q;
    }
}

TEST_F(AdRuns, ScriptAnswersRequestsThatWaitAndRefusesWhatIsNotThere) {
    fs::create_directories(dir_ / "storage");
    std::ofstream(dir_ / "storage" / "lang.txt") << "en,Droid Sans Fallback,true";
    std::ofstream(dir_ / "manual.ini") << "AdLatencyMs = -1\n";
    // The banner's request waits for the script; a failure brings the next one 30 s later.
    const auto ok = run(writeScript("wait 19000\nad banner fail\nwait 29999\nad requests\nwait 1\nad requests\n"
                                    "ad banner load\nad state\n"),
                        "--config " + (dir_ / "manual.ini").string());
    ASSERT_EQ(ok.status, 0) << ok.err;
    const auto requests = linesWith(ok.out, "\"kind\":\"banner\"");
    ASSERT_EQ(requests.size(), 3u) << ok.out; // one, then the same one, then two
    EXPECT_EQ(requests[0], requests[1]);
    EXPECT_NE(linesWith(ok.out, "\"loaded\":true").size(), 0u) << ok.out;

    struct Case {
        const char* script;
        const char* message;
    } cases[] = {{"wait 10\nad banner load\n", "line 2: no banner request is waiting"},
                 {"ad interstitial dismiss\n", "line 1: no interstitial shows"},
                 {"ad consent yes\n", "line 1: no consent form shows"},
                 {"ad fly\n", "line 1: ad needs"}};
    for (const auto& c : cases) {
        const auto r = run(writeScript(c.script));
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// A desktop has no ad network: without --ads, as with --ads none, nothing is asked and nothing shows.
TEST_F(AdRuns, ByDefaultAsWithAdsNoneNothingIsAskedAndNothingShows) {
    for (const char* ads : {"", " --ads none"}) {
        SCOPED_TRACE(ads);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "storage");
        std::ofstream(dir_ / "storage" / "lang.txt") << "en,Droid Sans Fallback,true";
        const fs::path script = writeScript("wait 25000\ntap ButColoringPage\nwait 100\nad state\nad requests\n");
        const auto r = glimmer_test::RunGlimmer(
            "--headless --storage " + (dir_ / "storage").string() + " --script " + script.string() + ads, dir_);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\"supported\":false"), std::string::npos);
        EXPECT_NE(r.out.find("\"startsRequested\":0,\"servicesChecks\":0"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"banner\":null,\"interstitial\":null,\"requests\":0"), std::string::npos) << r.out;
    }
}

// Back while the test network covers the app acts on the cover alone: the run, from the example script. The
// first back closes the interstitial (as its close button would) and not the chooser beneath; the second closes the
// chooser; the run goes on.
TEST_F(AdRuns, BackOverAnInterstitialClosesItAndNotTheChooserBeneath) {
    std::ifstream example(glimmer_test::ScriptsDir() / "ads.txt");
    std::string script, line;
    for (int n = 0; n < 21 && std::getline(example, line); ++n) script += line + "\n";
    script += "down 300 600\nmove 500 800\nup 500 800\ntap ButColoringPage\nwait 500\nad state\nback\nwait 200\n"
              "ad state\ntree\nback\nwait 200\ntree\n";
    const auto r = run(writeScript(script));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto states = linesWith(r.out, "\"serviceStarted\"");
    ASSERT_EQ(states.size(), 4u) << r.out; // two from the example's first lines, two here
    EXPECT_NE(states[2].find("\"showing\":true"), std::string::npos) << states[2];
    EXPECT_NE(states[3].find("\"showing\":false"), std::string::npos) << "back closed the interstitial: " << states[3];
    ASSERT_EQ(linesWith(r.out, "\"class\":\"Stage\"").size(), 2u) << "back never ended the run";
    const auto second = r.out.find("\"class\":\"Stage\"", r.out.find("\"class\":\"Stage\"") + 1);
    EXPECT_NE(r.out.substr(0, second).find("\"class\":\"ClassColoringBookForm\""), std::string::npos)
        << "the chooser beneath the interstitial stayed open";
    EXPECT_EQ(r.out.find("\"class\":\"ClassColoringBookForm\"", second), std::string::npos) << "the second back closed it";
    EXPECT_EQ(r.out.find("ClassLeaveCard"), std::string::npos);
}

TEST(AdShell, DismissingAnInterstitialSetsTheBannerVisibilityAgain) {
    glimmer_test::AppHarness app;
    app.start();
    app.advance(22000); // banner and interstitial holders are there, an ad is loaded in advance
    auto& sh = app.shell();
    const auto banner = app.find<ClassBannerSwitcher>("Banner");
    ASSERT_TRUE(banner && app.find("Interstitial"));
    GV::ShowedPromotion = true;
    sh.CheckToShowAff();
    app.advance(0);
    ASSERT_TRUE(app.rt().ads().interstitialShowing());
    banner->SetVisibility(false); // as if something had hidden it meanwhile
    ASSERT_TRUE(app.rt().ads().dismissInterstitial());
    app.advance(0);
    EXPECT_TRUE(banner->Shown()); // no form is open: shown again
    EXPECT_TRUE(app.rt().ads().banner()->visible());
}

} // namespace
