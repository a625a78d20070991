// Every example script of tests/scripts runs here with the settings it is written for, and what it is meant to show
// is checked: a script that stops working, or a new one without a run here, fails the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <span>
#include <string>
#include <vector>

#include "platform/raster/Picture.h"
#include "tests/support/CountryServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/PromoServerProcess.h"

namespace fs = std::filesystem;
using glimmer_test::ProgramRun;
using glimmer_test::ReadFile;

namespace {

// The scripts the suite runs: each by one test below, ads.txt by the ad runs (Ads_e2e_test.cpp) and
// promotion_seed.txt and promotion_road.txt by the promotion runs (Promotion_e2e_test.cpp).
const std::set<std::string> kRunHere = {"coloring.txt", "first_start_chooser.txt", "restart_keeps_language.txt",
                                        "ads.txt",     "promotion_server.txt",    "promotion_seed.txt",
                                        "promotion_road.txt", "gallery.txt"};

class ExampleScripts : public ::testing::Test {
protected:
    // Runs a committed script on this test's storage folder, shots in `shots/`.
    ProgramRun run(const std::string& script, const std::string& settings) {
        return glimmer_test::RunGlimmer("--headless --storage " + (dir_.path() / "storage").string() + " --script " +
                                            (glimmer_test::ScriptsDir() / script).string() + " --shots " +
                                            shots().string() + " " + settings,
                                        dir_.path());
    }
    fs::path shots() const { return dir_.path() / "shots"; }
    fs::path storage() const { return dir_.path() / "storage"; }
    std::shared_ptr<platform::Picture> shot(const std::string& name) {
        const std::string bytes = ReadFile(shots() / name);
        return platform::Picture::decodePng(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    glimmer_test::TempDir dir_{"glimmer-example"};
};

} // namespace

TEST(ExampleScriptsListed, EveryScriptOfTheFolderRunsHere) {
    std::vector<std::string> missing;
    for (const auto& entry : fs::directory_iterator(glimmer_test::ScriptsDir())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".txt" && !kRunHere.count(name)) missing.push_back(name);
    }
    EXPECT_TRUE(missing.empty()) << "scripts without a run in the suite: " << ::testing::PrintToString(missing);
    for (const auto& name : kRunHere) EXPECT_TRUE(fs::exists(glimmer_test::ScriptsDir() / name)) << name;
}

// A first run: English chosen, the dog from the chooser, areas filled with colours picked on the palette's strip.
TEST_F(ExampleScripts, ColoringFillsTheDogWithThePickedColours) {
    const ProgramRun r = run("coloring.txt", "--screen 1080x1920 --dpi 480");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto pic = shot("colored.png");
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width(), 1080);
    // Where the script touched, and the palette swatch whose colour it had picked then (the palette sits at y 1602).
    struct Fill {
        int x, y, swatchX;
        const char* where;
    } fills[] = {{280, 795, 420, "left ear"}, {540, 595, 173, "forehead"}, {460, 935, 49, "collar"},
                 {460, 1390, 607, "body"},    {800, 815, 297, "right ear"}, {630, 1125, 297, "spot"}};
    for (const auto& f : fills) {
        const uint32_t colour = pic->getPixel32(f.x, f.y), swatch = pic->getPixel32(f.swatchX, 1602);
        EXPECT_EQ(colour, swatch) << f.where;
        EXPECT_NE(colour, 0xFF000000u) << f.where;
    }
    EXPECT_EQ(pic->getPixel32(20, 400), 0xFF000000u) << "the background around the dog stays black";
}

// Undo and redo of strokes and of a cleared page, the save button and the saved picture opened from the gallery.
TEST_F(ExampleScripts, GalleryUndoRedoSaveAndReopen) {
    const fs::path home = dir_.path() / "home"; // no pictures folder: the picture is saved into the storage folder
    fs::create_directories(home);
    const ProgramRun r = glimmer_test::RunGlimmer("--headless --storage " + storage().string() + " --script " +
                                                      (glimmer_test::ScriptsDir() / "gallery.txt").string() + " --shots " +
                                                      shots().string(),
                                                  dir_.path(), "HOME=" + home.string() + " XDG_CONFIG_HOME= TZ=UTC");
    ASSERT_EQ(r.status, 0) << r.err;
    // The elements and the undo and redo buttons' looks of each tree.
    struct Tree {
        int elements = 0;
        std::map<std::string, int> looks;
    };
    std::vector<Tree> trees;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"class\":\"Stage\"") != std::string::npos) trees.emplace_back();
        if (trees.empty()) continue;
        if (line.find("\"class\":\"ClassElement\"") != std::string::npos) ++trees.back().elements;
        for (const char* button : {"ButUndo", "ButRedo"})
            if (const auto at = line.find("\"look\":"); line.find(std::string("\"name\":\"") + button + "\"") != std::string::npos && at != std::string::npos)
                trees.back().looks[button] = std::stoi(line.substr(at + 7));
    }
    ASSERT_EQ(trees.size(), 5u) << r.out;
    const int both = trees[0].elements;
    ASSERT_GT(both, 0);
    EXPECT_GT(trees[1].elements, 0) << "undo leaves the first stroke";
    EXPECT_LT(trees[1].elements, both);
    EXPECT_EQ(trees[2].elements, both) << "redo brings the second back";
    EXPECT_EQ(trees[3].elements, both) << "the cleared page undone brings all back";
    EXPECT_EQ(trees[4].elements, both) << "the saved picture opened from the gallery";
    EXPECT_EQ(trees[0].looks["ButRedo"], 2) << "nothing to redo: dimmed";
    EXPECT_EQ(trees[1].looks["ButRedo"], 1);
    EXPECT_EQ(trees[0].looks["ButUndo"], 1);
    EXPECT_EQ(std::count_if(fs::directory_iterator(storage()), fs::directory_iterator(),
                            [](const fs::directory_entry& e) { return e.path().extension() == ".png"; }),
              1)
        << "the save button wrote one picture";
    EXPECT_TRUE(fs::exists(storage() / "Glimmer 2026-01-01 00-00-08.kept"));
    EXPECT_TRUE(shot("gallery.png"));
}

// First start against a loopback country service, then a second start on the same storage.
TEST_F(ExampleScripts, FirstStartChooserThenTheSavedLanguageOnRestart) {
    glimmer_test::CountryServer server("in");
    const fs::path ini = dir_.path() / "loopback.ini";
    std::ofstream(ini) << "MainDomain = " << server.address() << "\n";
    const std::string settings = "--langs ar-EG,hi-IN,th-TH --network on --config " + ini.string();

    const ProgramRun first = run("first_start_chooser.txt", settings);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(server.countryRequests.load(), 1);
    EXPECT_TRUE(fs::exists(shots() / "chooser.png"));
    EXPECT_EQ(ReadFile(storage() / "country.txt").rfind("in|hi,en,", 0), 0u);
    // The button the script taps is Hindi's; the other device languages and the country's are offered too.
    const auto hindi = first.out.find("ButLang_2/ButLanguageNameText_26/TextBox");
    ASSERT_NE(hindi, std::string::npos);
    EXPECT_NE(first.out.find("\"text\":\"हिन्दी, हिंदी\"", hindi), std::string::npos);
    for (const char* name : {"\"text\":\"العربية\"", "\"text\":\"ไทย\"", "\"text\":\"বাংলা\""})
        EXPECT_NE(first.out.find(name), std::string::npos) << name;
    EXPECT_NE(first.out.find("\"Language\":\"hi\""), std::string::npos);
    EXPECT_NE(first.out.find("\"JustGotCountry\":true"), std::string::npos);
    EXPECT_EQ(ReadFile(storage() / "lang.txt").rfind("hi,", 0), 0u);

    const ProgramRun second = run("restart_keeps_language.txt", settings);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(server.countryRequests.load(), 1); // the country file settles it
    EXPECT_TRUE(fs::exists(shots() / "restarted.png"));
    EXPECT_EQ(second.out.find("ClassLanguageChoose"), std::string::npos);
    EXPECT_EQ(second.out.find("ButLang_"), std::string::npos);
    EXPECT_NE(second.out.find("\"Language\":\"hi\""), std::string::npos);
    EXPECT_NE(second.out.find("\"JustGotCountry\":false"), std::string::npos);
    EXPECT_NE(second.out.find("\"name\":\"ButColors\""), std::string::npos);
}

// Against the local promotion server with its sample tree, as scripts/run --with-server runs it: the downloads in
// the server's order, the lists glimmer-tool prints, and a second run that only checks the versions.
TEST_F(ExampleScripts, PromotionServerDownloadsTheSampleAndARerunAsksOnlyForVersions) {
    glimmer_test::PromoServerProcess server;
    ASSERT_TRUE(server.running());
    // A language and a country saved by an earlier start: no chooser waits for a choice.
    fs::create_directories(storage());
    std::ofstream(storage() / "lang.txt") << "en,Droid Sans Fallback,true";
    std::ofstream(storage() / "country.txt") << "us|en,es";
    // The committed settings file, on this test's port.
    std::string ini = ReadFile(glimmer_test::ScriptsDir() / "promotion_server.ini");
    for (size_t p; (p = ini.find("127.0.0.1:8780")) != std::string::npos;) ini.replace(p, 14, server.base().substr(7));
    const fs::path config = dir_.path() / "server.ini";
    std::ofstream(config) << ini;
    const std::string settings = "--network on --config " + config.string();

    const ProgramRun first = run("promotion_server.txt", settings);
    ASSERT_EQ(first.status, 0) << first.err;
    // "Self" in order: the two version files, the list, then each campaign whole (title, screens list, pictures).
    std::vector<std::string> self;
    std::map<std::string, int64_t> at; // the app's virtual time of each request, as the server logged it
    int64_t connectivity = -1;
    for (const auto& e : server.newEntries()) {
        if (e.path == "/" && connectivity < 0) connectivity = e.virtualMs;
        if (e.path.find("/Self/") == std::string::npos && e.path.find("/version0017") == std::string::npos) continue;
        const auto num = e.query.find("post_campaignNum=");
        self.push_back(e.path.substr(e.path.find("Google/") + 7) + (num == std::string::npos ? "" : "#" + e.query.substr(num + 17)));
        EXPECT_GE(e.virtualMs, 0) << self.back() << " was logged without the app's time";
        at.emplace(self.back(), e.virtualMs);
    }
    // The spacing: both version files together about 3.2 s after the screen's set-up (when the connectivity check
    // goes out), then one campaign per batch with the batch pause of 300 s between them.
    ASSERT_GE(connectivity, 0);
    EXPECT_EQ(at["version0017.txt"], at["Self/MainCampaignsVer.txt"]);
    EXPECT_NEAR(static_cast<double>(at["Self/MainCampaignsVer.txt"] - connectivity), 3200, 300);
    for (const auto& [earlier, later] : {std::pair{"Self/title.php#0105", "Self/title.php#0106"}, std::pair{"Self/title.php#0106", "Self/title.php#0107"}}) {
        EXPECT_GE(at[later] - at[earlier], 300000) << later;
        EXPECT_LT(at[later] - at[earlier], 301000) << later;
    }
    ASSERT_GE(self.size(), 3u);
    std::sort(self.begin(), self.begin() + 2);
    EXPECT_EQ(self, (std::vector<std::string>{
                        "Self/MainCampaignsVer.txt", "version0017.txt", "Self/MainCampaigns.php", "Self/title.php#0105",
                        "Self/screens.php#0105", "Self/0105/screen1.jpg", "Self/0105/screen2.png", "Self/0105/screen3.jpg",
                        "Self/title.php#0106", "Self/screens.php#0106", "Self/0106/screen1.png", "Self/0106/screen2.jpg",
                        "Self/title.php#0107", "Self/screens.php#0107", "Self/0107/screen1.jpg", "Self/0107/screen2.png",
                        "Self/0107/screen3.jpg"}));
    EXPECT_NE(first.out.find("\"ToPromoteToDo\":{\"Aff\":["), std::string::npos) << "the script printed the globals";

    // The maintainer command sees the same lists.
    const ProgramRun listed = glimmer_test::RunProgram("glimmer-tool", "campaigns Self --storage " + storage().string(), dir_.path());
    ASSERT_EQ(listed.status, 0) << listed.err;
    for (const char* n : {"0105", "0106", "0107", "0101", "0000"})
        EXPECT_NE(listed.out.find("\"" + std::string(n) + "\":{\"AppID\""), std::string::npos) << n;
    EXPECT_NE(listed.out.find("\"ToDownload\":{\"ToDo\":[]"), std::string::npos) << listed.out;

    // Again, on the same storage: everything is there, so each channel only checks its version.
    std::ofstream(dir_.path() / "again.txt") << "wait 30000\n";
    const ProgramRun again = glimmer_test::RunGlimmer("--headless --storage " + storage().string() + " --script " +
                                                          (dir_.path() / "again.txt").string() + " " + settings,
                                                      dir_.path());
    ASSERT_EQ(again.status, 0) << again.err;
    std::vector<std::string> asked;
    for (const auto& e : server.newEntries()) {
        if (e.path != "/") asked.push_back(e.path.substr(e.path.find("Google/") + 7));
    }
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"Aff/MainCampaignsVer.txt", "AffBanner/MainCampaignsVer.txt", "Self/MainCampaignsVer.txt",
                                               "version0017.txt"}));
}
