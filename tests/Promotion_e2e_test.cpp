// The road of one promotion on the seed campaigns: from the coloring-page button to the statistics and the next
// parse, in the app itself and in the glimmer program run headless with the example script.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "platform/media/VideoSurface.h"
#include "promotion/GlobalAff.h"
#include "promotion/MainCampaignsFile.h"
#include "promotion_display/ClassPromotionForm.h"
#include "promotion_display/ClassPromotionMovie.h"
#include "tests/support/AppHarness.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/PromoServerProcess.h"

namespace fs = std::filesystem;
using GV = GlobalVarContainer;

namespace {

// The seed's first "Self" campaign by priority, and the address its tap opens in English.
const std::string kFirst = "0101";
const std::string kFirstAddress = "market://details?id=com.glimmerfriends.bubblegarden&referrer=utm_source=glimmer&hl=en";

std::string readFile(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

} // namespace

TEST(PromotionRoad, FromTheButtonToTheRetiredCampaign) {
    glimmer_test::AppHarness app;
    // The road as it is without a grown-up's gate (the example scripts below answer the gate).
    app.rt().rt().settings().parentalGate = false;
    app.start();
    app.advance(5000);
    ASSERT_TRUE(GV::GotPromotionLib) << "the first downloader put the seed folder in place";
    ASSERT_TRUE(app.tap("ButColoringPage"));
    ASSERT_TRUE(app.tap("Book1"));
    app.advance(20000);
    ASSERT_TRUE(app.tap("ButColoringPage"));
    auto promotion = app.find<ClassPromotionForm>("ClassPromotionForm");
    ASSERT_TRUE(promotion);
    EXPECT_TRUE(app.find("ClassColoringBookForm"));
    EXPECT_FALSE(GV::ShowedPromotion) << "not before the form's check, 2 ms later";
    app.advance(500);
    EXPECT_TRUE(GV::ShowedPromotion);
    EXPECT_TRUE(GlobalAff::PauseDownload);

    auto& form = *promotion;
    ASSERT_TRUE(form.Movies && form.Movies->numChildren() == 1);
    auto movie = std::dynamic_pointer_cast<ClassPromotionMovie>(form.Movies->getChildAt(0));
    ASSERT_TRUE(movie && movie->DoneLoading);
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Self"][static_cast<size_t>(form.CurrentSelfPointer)], kFirst);
    // Its pictures are a PNG, a JPEG and a GIF, with an MP4 video playing above them.
    EXPECT_EQ(movie->NumOfFailed, 0);
    EXPECT_EQ(movie->Media.size(), 3u);
    std::shared_ptr<platform::media::VideoSurface> video;
    for (const auto& item : movie->LoadedList)
        if (auto v = std::dynamic_pointer_cast<platform::media::VideoSurface>(item)) video = v;
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->visible());
    EXPECT_TRUE(video->playing());
    const fs::path campaign = app.rt().storageDir() / "PromotionNew" / "Self" / kFirst;
    EXPECT_EQ(readFile(campaign / "stats.txt"), "1");

    GV::IsConnected = true;
    ASSERT_TRUE(app.tap("Movies"));
    ASSERT_EQ(app.rt().device().openedAddresses(), std::vector<std::string>{kFirstAddress});
    EXPECT_EQ(readFile(campaign / "stats.txt"), "9999999");
    app.advance(50);
    EXPECT_EQ(readFile(app.rt().storageDir() / "PromotionNew" / "Self" / "key.txt").find("kids-1"), 0u);

    EXPECT_FALSE(app.tap("ClassAffButClose")) << "hidden until the campaign's delay";
    app.advance(3000);
    ASSERT_TRUE(app.tap("ClassAffButClose"));
    EXPECT_FALSE(app.find("ClassPromotionForm"));
    EXPECT_FALSE(GlobalAff::PauseDownload);
    EXPECT_TRUE(app.find("ClassColoringBookForm")) << "the chooser beneath is seen again";

    // The next parse of the channel's main campaigns file retires the tapped campaign; its count stays.
    GlobalAff::ReParseMainXML["Self"] = true;
    auto doc = ReadStoredMainCampaigns(app.rt().storageDir(), "Self");
    ASSERT_TRUE(doc);
    GlobalAff::ParseMainXMLFile(doc->text, "Self", app.rt().storageDir());
    app.rt().settle();
    const auto& list = GlobalAff::ToPromoteToDo["Self"];
    EXPECT_EQ(std::find(list.begin(), list.end(), kFirst), list.end());
    EXPECT_FALSE(list.empty());
    EXPECT_EQ(readFile(campaign / "stats.txt"), "9999999");
    EXPECT_FALSE(fs::exists(campaign / "video.mp4"));
}

TEST(PromotionRoad, RunnedLibHoldsThePromotionBackForTheNextTime) {
    glimmer_test::AppHarness app;
    app.start();
    app.advance(21000);
    auto& sh = app.shell();
    GlobalAff::RunnedLib["Self"] = 1;
    sh.ButColoringPage_MouseDown();
    SendOnStage(CustomEvent::CLOSE_COLORINGBOOK);
    sh.ButColoringPage_MouseDown();
    ASSERT_TRUE(app.find("ClassPromotionForm"));
    app.advance(2);
    EXPECT_FALSE(app.find("ClassPromotionForm")) << "closed after 2 ms";
    EXPECT_FALSE(GV::ShowedPromotion);
    SendOnStage(CustomEvent::CLOSE_COLORINGBOOK);
    GlobalAff::RunnedLib["Self"] = 0;
    sh.ButColoringPage_MouseDown();
    EXPECT_TRUE(app.find("ClassPromotionForm")) << "the next opportunity tries again";
}

namespace {

// Where the glimmer program's trees begin in what a script printed.
std::vector<std::string> Trees(const std::string& out) {
    const std::string stage = "{\"path\":\"\",\"name\":\"\",\"class\":\"Stage\"";
    std::vector<size_t> at;
    for (size_t p = out.find(stage); p != std::string::npos; p = out.find(stage, p + 1)) at.push_back(p);
    std::vector<std::string> trees;
    for (size_t i = 0; i < at.size(); ++i) trees.push_back(out.substr(at[i], (i + 1 < at.size() ? at[i + 1] : out.size()) - at[i]));
    return trees;
}

} // namespace

// The seed example script, as people run it, at the two screen sizes.
TEST(PromotionScript, SeedCampaignsShowTapAndClose) {
    for (const char* screen : {"1080x1920", "720x1280"}) {
        glimmer_test::TempDir dir("glimmer-promo");
        fs::create_directories(dir.path() / "storage");
        std::ofstream(dir.path() / "storage" / "lang.txt") << "en,Droid Sans Fallback,true";
        const auto r = glimmer_test::RunGlimmer(std::string("--headless --screen ") + screen + " --storage " +
                                                    (dir.path() / "storage").string() + " --script " +
                                                    (glimmer_test::ScriptsDir() / "promotion_seed.txt").string() +
                                                    " --shots " + (dir.path() / "shots").string(),
                                                dir.path());
        ASSERT_EQ(r.status, 0) << screen << ": " << r.err;
        // The tap brought the gate, whose words are the digits the script answers; only then the store page opens.
        const auto trees = Trees(r.out);
        ASSERT_EQ(trees.size(), 3u);
        EXPECT_NE(trees[0].find("\"name\":\"GateWords\",\"class\":\"TextField\""), std::string::npos);
        EXPECT_NE(trees[0].find("\"text\":\"Five, one, and eight\""), std::string::npos)
            << "the script answers 5 1 8; the headless run's digits moved";
        EXPECT_NE(trees[0].find("\"name\":\"GateKey8\""), std::string::npos);
        EXPECT_NE(r.out.find("{\"address\":\"" + kFirstAddress + "\"}"), std::string::npos) << screen;
        // Before the close: the form with its video shown, the gate gone; after it: no form any more.
        EXPECT_NE(trees[1].find("\"class\":\"VideoSurface\",\"x\""), std::string::npos);
        EXPECT_NE(trees[1].find("\"name\":\"ClassAffButClose\",\"class\":\"ClassAffButClose\""), std::string::npos);
        EXPECT_EQ(trees[1].find("ParentalGate"), std::string::npos);
        EXPECT_EQ(trees[2].find("ClassPromotionForm"), std::string::npos) << screen;
        EXPECT_NE(r.out.find("\"ShowedPromotion\":true"), std::string::npos);
        for (const char* shot : {"promotion_video.png", "promotion_later.png", "promotion_gate.png", "after_close.png"})
            EXPECT_TRUE(fs::exists(dir.path() / "shots" / shot)) << screen << " " << shot;
    }
}

// The road against the local promotion server at the two screen sizes, and the next start that retires the tapped
// campaign.
TEST(PromotionScript, TheRoadFromTheServerToTheRetiredCampaign) {
    glimmer_test::PromoServerProcess server;
    ASSERT_TRUE(server.running());
    std::string ini = glimmer_test::ReadFile(glimmer_test::ScriptsDir() / "promotion_server.ini");
    for (size_t p; (p = ini.find("127.0.0.1:8780")) != std::string::npos;) ini.replace(p, 14, server.base().substr(7));
    for (const char* screen : {"1080x1920", "720x1280"}) {
        glimmer_test::TempDir dir("glimmer-road");
        const fs::path storage = dir.path() / "storage";
        fs::create_directories(storage);
        std::ofstream(storage / "lang.txt") << "en,Droid Sans Fallback,true";
        std::ofstream(storage / "country.txt") << "us|en,es";
        std::ofstream(dir.path() / "server.ini") << ini;
        const std::string settings = std::string("--headless --network on --screen ") + screen + " --config " +
                                     (dir.path() / "server.ini").string() + " --storage " + storage.string();
        const auto road = glimmer_test::RunGlimmer(settings + " --script " + (glimmer_test::ScriptsDir() / "promotion_road.txt").string() +
                                                       " --shots " + (dir.path() / "shots").string(),
                                                   dir.path());
        ASSERT_EQ(road.status, 0) << screen << ": " << road.err;
        // The server's new campaign came before the form opened; the seed campaign it still lists is shown.
        EXPECT_TRUE(fs::exists(storage / "PromotionNew" / "Self" / "0105" / "screens.txt"));
        EXPECT_NE(road.out.find("{\"address\":\"" + kFirstAddress + "\"}"), std::string::npos) << road.out.substr(0, 2000);
        const auto trees = Trees(road.out);
        ASSERT_EQ(trees.size(), 2u);
        EXPECT_NE(trees[0].find("\"class\":\"VideoSurface\",\"x\""), std::string::npos);
        EXPECT_NE(trees[0].find("\"text\":\"Bubble Garden\""), std::string::npos);
        EXPECT_NE(trees[0].find("\"name\":\"ClassAffButClose\",\"class\":\"ClassAffButClose\",\"x\""), std::string::npos);
        EXPECT_EQ(trees[1].find("ClassPromotionForm"), std::string::npos);
        EXPECT_EQ(trees[1].find("ClassColoringBookForm"), std::string::npos) << "back at the drawing";
        EXPECT_NE(trees[1].find("\"name\":\"ButColoringPage\""), std::string::npos);
        EXPECT_EQ(glimmer_test::ReadFile(storage / "PromotionNew" / "Self" / kFirst / "stats.txt"), "9999999");
        for (const char* shot : {"road_video.png", "road_drawing.png"})
            EXPECT_TRUE(fs::exists(dir.path() / "shots" / shot)) << screen << " " << shot;

        // The next start: its "Self" downloader parses the stored list when it starts, 3 s after the screen build.
        std::ofstream(dir.path() / "next.txt") << "wait 10000\nglobals\n";
        const auto next = glimmer_test::RunGlimmer(settings + " --script " + (dir.path() / "next.txt").string(), dir.path());
        ASSERT_EQ(next.status, 0) << next.err;
        const auto self = next.out.find("\"ToPromoteToDo\":{");
        ASSERT_NE(self, std::string::npos);
        const std::string lists = next.out.substr(self, next.out.find('}', self) - self);
        EXPECT_NE(lists.find("\"Self\":[\""), std::string::npos) << lists;
        EXPECT_EQ(lists.find("\"" + kFirst + "\""), std::string::npos) << "retired: " << lists;
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(storage / "PromotionNew" / "Self" / kFirst)) left.push_back(e.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{"stats.txt"}) << "only the count stays";
    }
}
