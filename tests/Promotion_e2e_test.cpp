// The road of one promotion on the seed campaigns: from the coloring-page button to the statistics and the next
// parse, in the app itself and in the glimmer program run headless with the example script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>

#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "platform/media/VideoSurface.h"
#include "promotion/GlobalAff.h"
#include "promotion/MainCampaignsFile.h"
#include "promotion_display/ClassPromotionForm.h"
#include "promotion_display/ClassPromotionMovie.h"
#include "tests/support/AppHarness.h"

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

// The example script, as people run it, at the two screen sizes.
TEST(PromotionScript, SeedCampaignsShowTapAndClose) {
    for (const char* screen : {"1080x1920", "720x1280"}) {
        const fs::path dir = fs::temp_directory_path() / ("glimmer-promo-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "storage");
        std::ofstream(dir / "storage" / "lang.txt") << "en,Droid Sans Fallback,true";
        const fs::path script = fs::path(__FILE__).parent_path() / "scripts" / "promotion_seed.txt";
        const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "glimmer";
        const std::string cmd = bin.string() + " --headless --screen " + screen + " --storage " + (dir / "storage").string() +
                                " --script " + script.string() + " --shots " + (dir / "shots").string() + " > " +
                                (dir / "out").string() + " 2> " + (dir / "err").string();
        const int rc = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << screen << ": " << readFile(dir / "err");
        const std::string out = readFile(dir / "out");
        EXPECT_NE(out.find("{\"address\":\"" + kFirstAddress + "\"}"), std::string::npos) << screen;
        // Before the close: the form with its video shown; after it: no form any more.
        const size_t closeTree = out.find("\"path\":\"\",\"name\":\"\",\"class\":\"Stage\"", out.find("{\"address\""));
        const size_t afterTree = out.find("\"path\":\"\",\"name\":\"\",\"class\":\"Stage\"", closeTree + 1);
        ASSERT_NE(afterTree, std::string::npos);
        const std::string before = out.substr(closeTree, afterTree - closeTree), after = out.substr(afterTree);
        EXPECT_NE(before.find("\"class\":\"VideoSurface\",\"x\""), std::string::npos);
        EXPECT_NE(before.find("\"name\":\"ClassAffButClose\",\"class\":\"ClassAffButClose\""), std::string::npos);
        EXPECT_EQ(after.find("ClassPromotionForm"), std::string::npos) << screen;
        EXPECT_NE(after.find("\"ShowedPromotion\":true"), std::string::npos);
        for (const char* shot : {"promotion_video.png", "promotion_later.png", "after_close.png"})
            EXPECT_TRUE(fs::exists(dir / "shots" / shot)) << screen << " " << shot;
        fs::remove_all(dir);
    }
}
