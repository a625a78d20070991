// Every example script of tests/scripts runs here with the settings it is written for, and what it is meant to show
// is checked: a script that stops working, or a new one without a run here, fails the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/raster/Picture.h"
#include "tests/support/CountryServer.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;
using glimmer_test::ProgramRun;
using glimmer_test::ReadFile;

namespace {

// The scripts the suite runs: each by one test below, and ads.txt by the ad runs (Ads_e2e_test.cpp).
const std::set<std::string> kRunHere = {"coloring.txt", "first_start_chooser.txt", "restart_keeps_language.txt",
                                        "ads.txt"};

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
