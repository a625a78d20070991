// The promotion form on a 720 x 1280 stage with campaigns made at test time: the opening checks, the layout, the
// arrows, the links and the statistics, and closing for every reason.
#include <gtest/gtest.h>

#include <fstream>

#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "parental_gate/ClassParentalGate.h"
#include "platform/display/Stage.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/raster/Picture.h"
#include "platform/display/SvgGraphic.h"
#include "platform/display/Renderer.h"
#include "platform/display/Clip.h"
#include "platform/testing/TestRuntime.h"
#include "promotion/GlobalAff.h"
#include "promotion_display/ClassPromotionForm.h"
#include "promotion_display/ClassPromotionMovie.h"

namespace fs = std::filesystem;
namespace fx = platform::testing;
using GV = GlobalVarContainer;

namespace {

// The form takes its size from GV::_stageWidth and GV::_stageHeight when they are above 0, else
// from the stage. reset() sets them to these values and portrait() gives the stage the same size,
// so a change here has to be made in portrait() too.
constexpr double W = 720, H = 1280;

// The defaults describe a campaign that loads, shows and can be opened, so a case names only what
// it varies. Designated initializers must follow the order of the fields, so moving a field breaks
// the calls that use them.
struct CampaignSpec {
    std::string num;
    std::string appId = "0101";
    std::vector<std::pair<std::string, std::pair<int, int>>> pictures = {{"a.png", {400, 300}}};
    // A share of the stage width, not pixels: 1 gives a box floor(720 * 1) = 720 wide, and 1.5
    // gives one of 1080, wider than the stage.
    double wid = 1;
    double delayClose = 3000;
    std::string link = "https://store.example/app";
    // Goes between the link and the current language: with "de" set by reset(), the address ends
    // in "&hl=de". When empty, the language is left out as well.
    std::string sendLang = "&hl=";
    std::string keywords = "paint,kids";
};

// Each case builds its campaigns with add(), opens a form with open() and moves time with
// rt.advance(). The campaign records and the form's flags are global state and the statistics are
// files, so a case that follows another in the same test calls reset() first, after destroying its
// form.
class PromotionFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The listener is added here and not in reset(), which runs many times in one test: a
        // second listener would count every close event twice.
        reset();
        connections += rt.stage().addEventListener(CustomEvent::CLOSE_PROMOTION, [this](platform::Event&) { ++closeEvents; });
    }
    // A fresh state and promotion tree, also between the cases of one test.
    void reset() {
        closeEvents = 0;
        // Takes the campaign folders, stats.txt and key.txt with it; counts left from an earlier
        // case would otherwise be added to.
        fs::remove_all(rt.storageDir() / "PromotionNew");
        fs::remove(rt.storageDir() / "version.txt");
        // The openings as they are without a grown-up's gate; the gate's own cases switch it on.
        rt.rt().settings().parentalGate = false;
        GV::ResetForTests();
        GlobalAff::ResetForTests();
        GlobalAff::InitAff();
        GV::_stageWidth = W;
        GV::_stageHeight = H;
        GV::Language = "de";
        // Without this flag LoadStoragePath() closes the form at its first check, before any
        // campaign is looked at.
        GV::GotPromotionLib = true;
        GV::AppAddress = "market://details?id=glimmer";
        fs::create_directories(channel());
        // The form closes when this file is missing. Its empty root gives no campaign, so a test
        // that adds none gets an empty list. The unnamed stream closes at the end of the
        // statement, so the text is on disk before a form reads it.
        std::ofstream(channel() / "MainCampaigns.xml") << "<main/>";
    }

    // Has to be the folder the form works out for the channel "Self", the name that open() passes,
    // since the form writes its statistics below it.
    fs::path channel() const { return rt.storageDir() / "PromotionNew" / "Self"; }
    fs::path stats(const std::string& num) const { return channel() / num / "stats.txt"; }
    // A missing file reads as a text that equals no count, so comparing it with "1" or "5" fails
    // instead of passing by accident.
    std::string read(const fs::path& p) { return rt.storage().readText(p).value_or("<missing>"); }

    // A campaign ready to show: its folder with real pictures, its record and its place at the end of the list.
    ClassCampaignDesc& add(const CampaignSpec& s) {
        // The global map shares ownership of the record, which is why the returned reference stays
        // good after this method ends. It must not be used after the next reset().
        auto c = std::make_shared<ClassCampaignDesc>();
        c->AppID = s.appId;
        c->Keywords = s.keywords;
        c->LinkAddr = s.link + "/" + s.num;
        c->SendLang = s.sendLang;
        // Only a German title is given, matching the language set by reset().
        c->Title = {{"de", "Spiel " + s.num}};
        c->MaxWidthPercent = s.wid;
        c->FlipTime = 2000;
        c->DelayClose = s.delayClose;
        for (const auto& [name, size] : s.pictures) {
            const fs::path p = channel() / s.num / name;
            fs::create_directories(p.parent_path());
            // A name with "broken" in it gets plain text as its content, so the slideshow finds a
            // file that it cannot decode. The size given for such a picture is not used.
            if (name.find("broken") != std::string::npos) std::ofstream(p) << "not a picture";
            else EXPECT_TRUE(fx::writeTestImage(p, fs::path(name).extension().string().substr(1), size.first, size.second, 0x44AA66));
            c->Pictures.push_back(p.string());
        }
        // The record and the list entry need the same key: the form takes the name from the list
        // and looks it up in the map, and a name without a record counts as no campaign.
        GlobalAff::ToPromote["Self"][s.num] = c;
        // The order of the add() calls is the order the arrows page through, and the first entry
        // is the head that is marked when nothing can be shown.
        GlobalAff::ToPromoteToDo["Self"].push_back(s.num);
        return *c;
    }

    // Opens the form as the shell does and lets it check, load and arrange.
    std::shared_ptr<ClassPromotionForm> open(int64_t ms = 100) {
        // Adding the form to the stage starts it; its checks run 2 ms later. The default 100 ms
        // covers the checks, the loading of the small test pictures and the layout, which the
        // later assertions rely on.
        auto form = std::make_shared<ClassPromotionForm>("Self");
        rt.stage().addChild(form);
        rt.advance(ms);
        return form;
    }
    // Gives null while the strip is empty, as between an arrow press and the next slideshow, and
    // also after Destroy(), which lets go of the strip itself.
    static std::shared_ptr<ClassPromotionMovie> shown(const ClassPromotionForm& f) {
        if (!f.Movies || f.Movies->numChildren() == 0) return nullptr;
        return std::dynamic_pointer_cast<ClassPromotionMovie>(f.Movies->getChildAt(0));
    }
    // The press lands in the middle across and a third of the way down, clear of the arrows, which
    // sit at the stage's edges near the strip's lower end.
    void tapStrip(ClassPromotionForm& f) {
        const auto b = f.Movies->getBounds();
        rt.stage().pointerDown(b.x + b.width / 2, b.y + b.height / 3);
        rt.stage().pointerUp(b.x + b.width / 2, b.y + b.height / 3);
    }
    // Sends both halves of a press because the controls differ: the arrows act on the pointer
    // going down, the close and update buttons on it coming up. No time passes, so two calls in a
    // row fall within the form's 1 ms replace delay.
    void press(const platform::DisplayObjectPtr& o) {
        const auto b = o->getBounds();
        rt.stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        rt.stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }
    // The list is not emptied by reset(), so a test with several cases notes its size first and
    // looks only at what was added after that.
    const std::vector<std::string>& opened() { return rt.device().openedAddresses(); }

    static fx::TestRuntime::Options portrait() {
        fx::TestRuntime::Options o;
        o.width = 720;
        o.height = 1280;
        return o;
    }
    fx::TestRuntime rt{portrait()};
    // Declared after the runtime, so it is destroyed before it: the listener goes while the stage
    // it was added to still exists.
    platform::Connections connections;
    int closeEvents = 0;
};

} // namespace

TEST_F(PromotionFormTest, TheOpeningChecksCloseAtOnceAndSayWhetherThePromotionCounts) {
    // The first three failures close the form before the promotion counts as shown. An empty list
    // closes it too, but only after ShowedPromotion was set, so that row expects shows = false
    // with counted = true.
    struct Case {
        const char* what;
        bool gotLib = true;
        int runned = 0;
        bool mainFile = true;
        bool campaign = true;
        bool shows = false;
        bool counted = false; // ShowedPromotion
    } cases[] = {
        {"storage tree not ready", false, 0, true, true, false, false},
        {"downloader in a pass", true, 1, true, true, false, false},
        {"no main campaigns file", true, 0, false, true, false, false},
        {"a file that gives no campaign", true, 0, true, false, false, true},
        {"all well", true, 0, true, true, true, true},
    };
    for (const auto& c : cases) {
        reset();
        GV::GotPromotionLib = c.gotLib;
        GlobalAff::RunnedLib["Self"] = c.runned;
        if (!c.mainFile) fs::remove(channel() / "MainCampaigns.xml");
        if (c.campaign) add({.num = "0101"});
        // One millisecond is short of the 2 ms check delay, so the form is on the stage but has
        // checked nothing yet.
        auto form = open(1);
        EXPECT_EQ(closeEvents, 0) << c.what << ": nothing happens before 2 ms";
        EXPECT_FALSE(GV::ShowedPromotion) << c.what;
        rt.advance(100);
        // Holds for the failing rows too, because LoadStoragePath() loads the profile before its
        // first check.
        EXPECT_TRUE(GlobalAff::UserKeywordsLoaded) << c.what << ": the keyword profile is loaded first";
        EXPECT_EQ(closeEvents, c.shows ? 0 : 1) << c.what;
        EXPECT_EQ(form->visible(), c.shows) << c.what;
        EXPECT_EQ(GV::ShowedPromotion, c.counted) << c.what;
        // With no main file the pause is switched on and then taken back by the closing, so after
        // a failed check the downloader is free again.
        EXPECT_EQ(GlobalAff::PauseDownload, c.shows) << c.what;
        EXPECT_EQ(GlobalAff::ToParseLockRunningPromotion["Self"], c.shows) << c.what;
        // Ends the form's timers before the next reset(); a form left running would act on the
        // next case's global state. For a form that has already closed, the part that clears the
        // flags is skipped, as it runs only once.
        form->Destroy();
        form->removeFromParent();
    }
}

TEST_F(PromotionFormTest, AnEmptyListIsParsedFromTheStoredFile) {
    const fs::path d = channel() / "0105";
    fs::create_directories(d);
    ASSERT_TRUE(fx::writeTestImage(d / "s.png", "png", 300, 200, 0xFF0000));
    std::ofstream(d / "title.xml") << "<main><Languages><de><Title Translation=\"Malspiel\"/></de></Languages></main>";
    std::ofstream(d / "screens.txt");
    // Opening the stream replaces the empty file written by reset(). No add() is called here, so
    // what the form shows can come only from this text.
    std::ofstream(channel() / "MainCampaigns.xml")
        << "<?xml version=\"1.0\"?><main><Settings Num=\"0105\" AppID=\"0105\" Exp=\"0\" Prior=\"1\" TimesShowAd=\"3\" "
           "Wid=\"0.9\" FlipT=\"2000\" DelayClose=\"1000\"><Link Link=\"https://store.example/p%3D1\" SendLang=\"&amp;hl=\"/>"
           "</Settings></main>";
    GV::LanguagesSupported = std::map<std::string, std::string>{{"de", "1"}, {"en", "1"}};
    auto form = open();
    ASSERT_TRUE(shown(*form));
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Self"], std::vector<std::string>{"0105"});
    EXPECT_EQ(shown(*form)->TitleField->text(), "Malspiel");
    // The campaign had no statistics file, so its count starts from 0 and the one impression makes
    // it 1.
    EXPECT_EQ(read(stats("0105")), "1");
}

TEST_F(PromotionFormTest, LayoutOnAPortraitStage) {
    // The picture box is 0.65 * 1280 = 832 high, and the title adds 0.1 * 1280 = 128. A 1080 x
    // 1920 picture is limited by height: 832 * 1080 / 1920 = 468 wide, so the strip starts at 360
    // - 234 = 126. A 1920 x 1080 picture is limited by width: 720 wide and 405 high, or 1080 wide
    // and 607.5 high when the share is 1.5.
    struct Case {
        int pw, ph;
        double wid;
        double cardW, cardH, stripX;
    } cases[] = {
        {1080, 1920, 1, 468, 832 + 128, 126}, // portrait picture: by height, strip centred
        {1920, 1080, 1, 720, 405 + 128, 0},   // landscape: by width, as wide as the stage
        {1920, 1080, 1.5, 1080, 607.5 + 128, 0}, // wider than the stage: left edge at 0
    };
    for (const auto& c : cases) {
        reset();
        add({.num = "0101", .pictures = {{"p.png", {c.pw, c.ph}}}, .wid = c.wid});
        // A second campaign is needed for the arrows to be made at all; with one alone the arrow
        // pointers below would be null.
        add({.num = "0102"});
        auto form = open();
        auto movie = shown(*form);
        ASSERT_TRUE(movie);
        EXPECT_NEAR(movie->MovieWidth, c.cardW, 1e-6) << c.pw << "x" << c.ph << " at " << c.wid;
        EXPECT_NEAR(form->Movies->height(), c.cardH, 1e-6);
        EXPECT_NEAR(form->Movies->x(), c.stripX, 1e-6);
        EXPECT_NEAR(form->Movies->y(), 0.07 * H, 1e-6);
        EXPECT_NEAR(form->AllMoviesWidth, c.cardW - 1, 1e-6);
        // The sign decides the strip's place: 467 - 720 = -253 centres the narrow card, while 1079
        // - 720 = 359 puts the wide one at 0.
        EXPECT_NEAR(form->GapMoviesToStage, c.cardW - 1 - W, 1e-6);

        // For the portrait picture this is 89.6 + 960 = 1049.6. The close button then starts at
        // 1094.4 and ends at 1152, and the update button starts at 1196.8.
        const double stripBottom = 0.07 * H + c.cardH;
        EXPECT_NEAR(form->ButClose->height(), 0.045 * H, 1e-6);
        EXPECT_NEAR(form->ButClose->y(), stripBottom + 0.035 * H, 1e-6);
        EXPECT_NEAR(form->ButClose->x() + form->ButClose->width() / 2, W / 2, 1e-6);
        EXPECT_FALSE(form->ButClose->visible());
        EXPECT_NEAR(form->TitleOurNewApps->y(), 0, 1e-6);
        // Only an upper limit: the heading starts as high as the room above the strip, but is made
        // smaller when it would be wider than 0.9 of the stage.
        EXPECT_LE(form->TitleOurNewApps->height(), 0.07 * H + 1e-6);
        EXPECT_LE(form->TitleOurNewApps->width(), 0.9 * W + 1e-6);
        EXPECT_NEAR(form->ButOpen->y() + form->ButOpen->height(), stripBottom, 1e-6);
        EXPECT_FALSE(form->ButOpen->mouseEnabled());
        const double closeBottom = form->ButClose->y() + form->ButClose->height();
        EXPECT_NEAR(form->ButUpdate->y(), closeBottom + 0.035 * H, 1e-6);
        // The height is the smaller of 0.055 of the stage and 0.9 of the room left below. In the
        // portrait case that is 70.4 against 0.9 * 83.2 = 74.88, so a taller strip would shrink
        // the button.
        EXPECT_LE(form->ButUpdate->height(), 0.055 * H + 1e-6);
        // The arrows sit at the stage's edges, centred on the open label's line.
        const double line = form->ButOpen->y() + form->ButOpen->height() / 2;
        EXPECT_NEAR(form->ArrowLeft->x(), 0, 1e-6);
        EXPECT_NEAR(form->ArrowRight->x() + form->ArrowRight->width(), W, 1e-6);
        EXPECT_NEAR(form->ArrowRight->height(), 0.093 * H, 1e-6);
        EXPECT_NEAR(form->ArrowLeft->y() + form->ArrowLeft->height() / 2, line, 1e-6);
        // The loading label lies beneath the strip, at the stage's centre.
        EXPECT_LT(form->getChildIndex(form->LoadingText), form->getChildIndex(form->Movies));
        EXPECT_NEAR(form->LoadingText->y() + form->LoadingText->height() / 2, H / 2, 1e-6);
        EXPECT_NEAR(form->LoadingText->width(), 0.2 * W, 1e-6);
        form->Destroy();
        form->removeFromParent();
    }
}

TEST_F(PromotionFormTest, TheAllAppsEntryAloneShowsWithoutArrowsAndCountsNothing) {
    // Being online matters here: it shows that the campaign's AppID, and not a missing connection,
    // keeps the tap from marking it as never.
    GV::IsConnected = true;
    add({.num = "0000", .appId = "0000", .sendLang = ""});
    auto form = open();
    ASSERT_TRUE(shown(*form));
    EXPECT_EQ(form->ArrowLeft, nullptr);
    EXPECT_EQ(form->ArrowRight, nullptr);
    tapStrip(*form);
    // Long enough for the keyword count that follows a tap, so anything the tap does late has
    // happened before the checks.
    rt.advance(20);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], "https://store.example/app/0000");
    EXPECT_FALSE(fs::exists(stats("0000"))) << "neither an impression nor never";
    EXPECT_EQ(GlobalAff::ToPromote["Self"]["0000"]->TimesOpen, 0);
    EXPECT_TRUE(form->visible()) << "the form stays open";
}

TEST_F(PromotionFormTest, TheFirstOwnAppIsShownBeforeTheAllAppsEntry) {
    add({.num = "0000", .appId = "0000"});
    add({.num = "0102"});
    auto form = open();
    // The index counts in the full list, where the page of all apps holds place 0 although it is
    // passed over.
    EXPECT_EQ(form->CurrentSelfPointer, 1);
    EXPECT_EQ(read(stats("0102")), "1");
}

TEST_F(PromotionFormTest, ArrowsWrapBothWaysAndAReachedCampaignSitsAtTheStripsLeftEdge) {
    add({.num = "0101", .pictures = {{"wide.png", {1600, 900}}}});
    add({.num = "0102", .pictures = {{"tall.png", {300, 900}}}});
    // The long delay is a probe: if reaching this campaign started its own close delay, the close
    // button would still be hidden at the end of the test.
    add({.num = "0103", .pictures = {{"sq.png", {500, 500}}}, .delayClose = 60000});
    auto form = open();
    ASSERT_TRUE(shown(*form));
    const double stripX = form->Movies->x(), stripY = form->Movies->y();
    EXPECT_EQ(read(stats("0101")), "1");

    press(form->ArrowLeft);
    EXPECT_EQ(shown(*form), nullptr) << "the old slideshow goes at once; the loading label shows through";
    rt.advance(50);
    // The step is taken as ((0 - 1) % 3 + 3) % 3 = 2; without the added 3 the C++ remainder would
    // be -1, which is no place in the list.
    EXPECT_EQ(form->CurrentSelfPointer, 2) << "left from the first shows the last";
    auto third = shown(*form);
    ASSERT_TRUE(third && third->DoneLoading);
    EXPECT_EQ(third->x(), 0);
    EXPECT_EQ(form->Movies->x(), stripX) << "the strip does not move for a narrower card";
    EXPECT_EQ(form->Movies->y(), stripY);

    press(form->ArrowRight);
    rt.advance(50);
    EXPECT_EQ(form->CurrentSelfPointer, 0) << "right from the last shows the first";
    press(form->ArrowRight);
    press(form->ArrowRight); // twice at the same moment: one slideshow, two steps
    rt.advance(50);
    // Each press keeps its own delayed step, so the pointer goes 0, 1, 2. The second step clears
    // the strip again before it adds its slideshow, which leaves the one child checked next.
    EXPECT_EQ(form->CurrentSelfPointer, 2);
    EXPECT_EQ(form->Movies->numChildren(), 1);

    // Campaigns reached with the arrows count no impression and do not start the close delay again.
    EXPECT_FALSE(fs::exists(stats("0102")));
    EXPECT_FALSE(fs::exists(stats("0103")));
    rt.advance(3000);
    EXPECT_TRUE(form->ButClose->visible()) << "the first campaign's delay of 3000 ms holds";
}

TEST_F(PromotionFormTest, TappingOpensTheLinkWithTheLanguageEveryTimeAndMarksNeverWhileOnline) {
    struct Case {
        bool online;
        std::string sendLang;
        std::string address;
    } cases[] = {
        {true, "&hl=", "https://store.example/app/0101&hl=de"},
        {false, "&hl=", "https://store.example/app/0101&hl=de"},
        {true, "", "https://store.example/app/0101"},
    };
    for (const auto& c : cases) {
        reset();
        const size_t before = opened().size();
        GV::IsConnected = c.online;
        ClassCampaignDesc& desc = add({.num = "0101", .sendLang = c.sendLang});
        auto form = open();
        ASSERT_TRUE(shown(*form));
        // Already "1", since the opening counted an impression. Offline, the taps must leave this
        // text as it is.
        const std::string impressions = read(stats("0101"));
        tapStrip(*form);
        tapStrip(*form);
        ASSERT_EQ(opened().size() - before, 2u);
        EXPECT_EQ(opened()[before], c.address);
        EXPECT_EQ(opened()[before + 1], c.address) << "built afresh from the stored link";
        EXPECT_EQ(desc.LinkAddr, "https://store.example/app/0101");
        // 9999999 is the count that stands for never; it replaces the impressions instead of
        // adding to them, so the second tap writes the same value again.
        EXPECT_EQ(read(stats("0101")), c.online ? "9999999" : impressions);
        EXPECT_EQ(desc.TimesOpen, c.online ? 9999999 : 0);
        // The campaign's keywords are counted 10 ms later, once per tap.
        EXPECT_FALSE(fs::exists(channel() / "key.txt"));
        rt.advance(20);
        const std::string keys = read(channel() / "key.txt");
        // Two taps give each keyword 2. Either order is accepted, so the test does not depend on
        // how equal counts are sorted.
        EXPECT_TRUE(keys == "paint-2_kids-2" || keys == "kids-2_paint-2") << keys;
        form->Destroy();
        form->removeFromParent();
    }
}

TEST_F(PromotionFormTest, TheUpdateButtonShowsOnlyForAHigherVersion) {
    // The boundary lies between 201 and 202: an equal version does not show the button. Blanks and
    // line ends around the number are cut off first, and text that is no number, an empty file or
    // no file at all counts as no newer version.
    struct Case {
        const char* file; // nullptr: no file
        bool shows;
    } cases[] = {{"202", true}, {" 300\n", true}, {"201", false}, {"200", false}, {"abc", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        reset();
        if (c.file) std::ofstream(rt.storageDir() / "version.txt") << c.file;
        add({.num = "0101"});
        auto form = open();
        ASSERT_TRUE(form->ButUpdate);
        EXPECT_EQ(form->ButUpdate->visible(), c.shows) << (c.file ? c.file : "no file");
        if (c.shows) {
            // The update button opens the app's own address and leaves the form open, so the
            // player can still go on to the campaign.
            press(form->ButUpdate);
            EXPECT_EQ(opened().back(), GV::AppAddress);
            EXPECT_TRUE(form->visible());
        }
        form->Destroy();
        form->removeFromParent();
    }
}

// With the grown-up's gate on, the slideshow and the update button open nothing and count nothing until the gate's
// three right keys are pressed; a wrong key, the close button or back leaves the form as it was.
TEST_F(PromotionFormTest, TheGateStandsBeforeEveryOpeningAndOnlyARealOpeningCounts) {
    enum Control { Slideshow, Update };
    enum Answer { Right, Wrong, Close, Back };
    struct Case {
        Control control;
        Answer answer;
    } cases[] = {{Slideshow, Right}, {Slideshow, Wrong}, {Slideshow, Close}, {Slideshow, Back},
                 {Update, Right},    {Update, Wrong},    {Update, Back}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + "/" + std::to_string(c.answer));
        reset();
        // Set after reset(), which turns the gate off for the other tests.
        rt.rt().settings().parentalGate = true;
        GV::ApplyDeploymentSettings();
        GV::IsConnected = true;
        // Puts the update button on screen, which the Update rows have to press.
        std::ofstream(rt.storageDir() / "version.txt") << "300";
        ClassCampaignDesc& desc = add({.num = "0101"});
        auto form = open();
        rt.advance(3000); // the close button shows: back would close the form if the gate did not take it
        ASSERT_TRUE(form->ButClose->visible());
        const size_t before = opened().size();
        const std::string impressions = read(stats("0101"));
        if (c.control == Slideshow) tapStrip(*form);
        else press(form->ButUpdate);
        // A copy of the pointer, so the same gate can be compared after the second tap and asked
        // for its state once it is done.
        auto gate = form->Gate;
        ASSERT_TRUE(gate && !gate->Done());
        EXPECT_EQ(opened().size(), before) << "nothing opens before the answer";
        EXPECT_EQ(gate->parent(), form);
        // While the gate shows, a second tap at the same place reaches the gate, not the slideshow.
        tapStrip(*form);
        EXPECT_EQ(form->Gate, gate);
        const auto digits = gate->Digits();
        const auto key = [&](int d) { press(gate->Graphics->getChildByName("GateKey" + std::to_string(d))); };
        switch (c.answer) {
        case Right: for (int d : digits) key(d); break;
        // The first key is right and the second is certainly wrong: adding 3 and taking the last
        // digit never gives the same digit, for example 8 becomes 1. The gate is expected to end
        // there, without a third key.
        case Wrong: key(digits[0]); key((digits[1] + 3) % 10); break;
        case Close: press(gate->Graphics->getChildByName("GateClose")); break;
        // Goes through the form and not the gate: the form must hand it on while the gate shows,
        // although its own close button is visible and back would otherwise close it.
        case Back: form->Back(); break;
        }
        EXPECT_TRUE(gate->Done());
        EXPECT_TRUE(form->visible()) << "the form stays open";
        EXPECT_EQ(closeEvents, 0);
        rt.advance(20);
        const bool real = c.answer == Right;
        ASSERT_EQ(opened().size() - before, real ? 1u : 0u);
        if (real) {
            EXPECT_EQ(opened().back(), c.control == Slideshow ? "https://store.example/app/0101&hl=de" : GV::AppAddress);
        }
        // Passing the gate for the update button opens an address but concerns no campaign, so
        // statistics and keywords must stay untouched.
        const bool campaignOpened = real && c.control == Slideshow;
        EXPECT_EQ(read(stats("0101")), campaignOpened ? "9999999" : impressions);
        EXPECT_EQ(desc.TimesOpen, campaignOpened ? 9999999 : 0);
        EXPECT_EQ(fs::exists(channel() / "key.txt"), campaignOpened) << "keywords count only a real opening";
        form->Destroy();
        form->removeFromParent();
    }
}

TEST_F(PromotionFormTest, AGateStillOpenWhenTheFormGoesEndsWithIt) {
    rt.rt().settings().parentalGate = true;
    GV::ApplyDeploymentSettings();
    add({.num = "0101"});
    auto form = open();
    tapStrip(*form);
    // Holds the gate beyond the form's end, so its state can still be read and Back() called on
    // it.
    auto gate = form->Gate;
    ASSERT_TRUE(gate);
    form->Destroy();
    form->removeFromParent();
    EXPECT_TRUE(gate->Done());
    EXPECT_FALSE(gate->parent());
    // Back on a gate that has already ended must neither run the stored opening nor fail.
    gate->Back();
    rt.advance(20);
    EXPECT_TRUE(opened().empty());
    EXPECT_FALSE(fs::exists(channel() / "key.txt"));
}

// The parameter picks the way out: true uses back, false presses the close button. Both must end
// in the same state.
class PromotionFormClosing : public PromotionFormTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(ButtonOrBack, PromotionFormClosing, ::testing::Bool());

TEST_P(PromotionFormClosing, TheCloseButtonShowsAfterTheDelayAndClosingEndsEverything) {
    add({.num = "0101", .pictures = {{"a.png", {400, 300}}, {"b.png", {400, 300}}}, .delayClose = 5000});
    add({.num = "0102"});
    // The folder exists because add() wrote the pictures into it. Starting from 4 shows that the
    // count is read and raised to 5, not just set to 1.
    std::ofstream(stats("0101")) << "4";
    auto form = open(100);
    EXPECT_EQ(read(stats("0101")), "5");
    EXPECT_FALSE(form->ButClose->visible());
    // The 5000 ms run from the layout, which happens somewhere in the first 100 ms. At 4900 ms in
    // total the button must still be hidden, and at 5100 ms it must show.
    rt.advance(4800);
    EXPECT_FALSE(form->ButClose->visible());
    form->Back();
    EXPECT_TRUE(form->visible()) << "before the delay there is no way out, not even back";
    rt.advance(200);
    EXPECT_TRUE(form->ButClose->visible());
    EXPECT_TRUE(GlobalAff::PauseDownload);

    // Keeps the slideshow alive after the form drops it, so that its emptied state can be checked.
    auto movie = shown(*form);
    if (GetParam()) form->Back();
    else press(form->ButClose);
    EXPECT_EQ(closeEvents, 1);
    EXPECT_FALSE(form->visible());
    EXPECT_FALSE(GlobalAff::PauseDownload);
    EXPECT_FALSE(GlobalAff::ToParseLockRunningPromotion["Self"]);
    EXPECT_EQ(movie->numChildren(), 0) << "its slideshows are destroyed";
    // The form has closed but Destroy() has not been called, so the strip still exists and can be
    // asked.
    EXPECT_EQ(form->Movies->numChildren(), 0);
    // A closed form does nothing more: no second event, no further timers, the loading timeout never fires.
    rt.advance(20000);
    EXPECT_EQ(closeEvents, 1);
    EXPECT_EQ(read(stats("0101")), "5");
}

TEST_F(PromotionFormTest, AShownFormOutlivesTheLoadingTimeout) {
    add({.num = "0101"});
    auto form = open();
    // Passes the 15000 ms loading limit, which would close the form if its timer were not
    // cancelled once the slideshow had loaded.
    rt.advance(16000);
    EXPECT_EQ(closeEvents, 0);
    EXPECT_TRUE(form->visible());
}

TEST_F(PromotionFormTest, WhenNothingOfTheCampaignCanBeShownTheHeadIsMarkedNever) {
    // Both pictures fail, so the slideshow reports a failed loading and is dropped, leaving the
    // strip empty. The form then marks the head of the list and closes; it does not go on to the
    // second campaign.
    ClassCampaignDesc& desc = add({.num = "0101", .pictures = {{"broken.png", {0, 0}}, {"broken2.jpg", {0, 0}}}});
    add({.num = "0102"});
    auto form = open();
    EXPECT_EQ(closeEvents, 1);
    EXPECT_EQ(read(stats("0101")), "9999999");
    EXPECT_EQ(desc.TimesOpen, 9999999);
    EXPECT_FALSE(fs::exists(stats("0102")));
    // Set before the pictures load, so the promotion counts as shown even though nothing appeared.
    EXPECT_TRUE(GV::ShowedPromotion);
    EXPECT_FALSE(GlobalAff::PauseDownload);
}

TEST_F(PromotionFormTest, AFormClosedBeforeItsCheckNeverChecks) {
    add({.num = "0101"});
    auto form = std::make_shared<ClassPromotionForm>("Self");
    rt.stage().addChild(form);
    // Comes before the 2 ms check delay has passed. Destroy() drops the pending delays, so
    // LoadStoragePath() never runs and even the keyword profile stays unloaded.
    form->Destroy();
    form->removeFromParent();
    rt.advance(100);
    EXPECT_FALSE(GV::ShowedPromotion);
    EXPECT_FALSE(GlobalAff::PauseDownload);
    EXPECT_FALSE(GlobalAff::UserKeywordsLoaded);
}

// The screens beneath the form, which nobody sees while it is open, give their art back: the book chooser (opaque,
// the one that shows when the form goes) has it drawn again ahead once the close button shows, the main screen
// beneath it once the form has gone. No frame meanwhile draws their art, and each looks as before when it shows
// again, its art found drawn.
TEST_F(PromotionFormTest, TheScreensBeneathGiveTheirArtBackAndFindItDrawnWhenTheyShowAgain) {
    auto& stage = rt.stage();
    // Each screen paints an opaque backdrop over the whole stage. That is what lets the form tell
    // the topmost covering screen from the one hidden behind it.
    auto screenOf = [&](const char* graphic, uint32_t backdrop) {
        auto screen = std::make_shared<platform::Sprite>();
        screen->graphics().beginFill(backdrop, 1);
        screen->graphics().drawRect(0, 0, W + 4, H + 4);
        screen->graphicsChanged();
        auto art = platform::Clip::create(graphic);
        art->setPosition(20, 40);
        art->setScale(0.5);
        screen->addChild(art);
        stage.addChild(screen);
        return screen;
    };
    platform::Renderer r;
    std::shared_ptr<platform::Picture> frame;
    auto shot = [&] {
        r.renderStage(stage, frame);
        frame->flush();
        const auto* bytes = reinterpret_cast<const uint8_t*>(frame->data());
        // Copies the bytes out, because the same picture is handed to the next rendering and its
        // content would change under an earlier look.
        return std::vector<uint8_t>(bytes, bytes + static_cast<size_t>(frame->stride()) * frame->height());
    };
    auto main = screenOf("ClassBackground", 0x000000);
    // Taken before the chooser is added, while this screen is still the one on view; the last look
    // of the test is compared with it.
    const auto mainLook = shot();
    auto chooser = screenOf("ClassColoringBookGra", 0xFFFFFF);
    const auto chooserLook = shot();

    add({.num = "0101", .delayClose = 3000});
    auto form = open();
    ASSERT_TRUE(shown(*form));
    shot();
    // The release runs 100 ms after the layout, so it has happened by now. The frame drawn just
    // before was the one with the form over everything.
    rt.advance(200); // the form covers both: the main screen's art goes
    // A running total of pictures drawn. Later totals are compared with it, so an unchanged number
    // means that no art was drawn in between.
    const uint64_t covered = platform::SvgGraphic::picturesMade();
    for (int i = 0; i < 3; ++i) {
        main->setX(i % 2); // changes beneath draw nothing
        chooser->setY(i % 2);
        shot();
    }
    // Back to the starting places, or the looks compared at the end would differ by a pixel.
    main->setX(0);
    chooser->setY(0);
    EXPECT_EQ(platform::SvgGraphic::picturesMade(), covered);

    rt.advance(3000); // the close button shows
    ASSERT_TRUE(form->ButClose->visible());
    press(form->ButClose);
    EXPECT_EQ(closeEvents, 1);
    rt.advance(100); // the main screen's art is drawn again meanwhile
    // Taken after the time given to the background drawing. From here to the end the total must
    // not rise, which proves that the frames found the art ready.
    const uint64_t closed = platform::SvgGraphic::picturesMade();
    EXPECT_GT(closed, covered);
    // Both steps come after the close, which already asked for the art of all the screens beneath
    // while the form was still on the stage; its place there tells which screens those are.
    form->removeFromParent();
    form->Destroy();
    EXPECT_EQ(shot(), chooserLook);
    chooser->removeFromParent();
    EXPECT_EQ(shot(), mainLook);
    EXPECT_EQ(platform::SvgGraphic::picturesMade(), closed) << "a screen shown again drew its art";
}
