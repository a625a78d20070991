/*
 * Checks how a channel's rules file becomes settings, and also the queue's removal by index and
 * the banner height. The rules tests write rules.xml into a channel folder, load it through
 * LoadRulesXMLFile or InitAff, and then look at one setting or at all eleven, gathered from
 * GlobalAff's per-channel maps into one comparable struct. Those maps are static, so a value left
 * by one step is still there in the next unless it is planted anew or reset. The height test uses
 * no fixture and builds a runtime of its own for each case.
 */
#include "promotion/GlobalAff.h"

#include <gtest/gtest.h>

#include "promotion/Blowfish.h"
#include "promotion/PromotionFixture.h"
#include "core/CustomEvent.h"

namespace {

using namespace promotion_testing;

struct Settings {
    bool enable;
    double searchLimit, minValue;
    std::string keywords;
    double betwAds, adsPerDown, waitBetwDown, maxCampaigns, refreshActivated, refreshMainXML, retry;
    bool operator==(const Settings&) const = default;
};

Settings settingsOf(const std::string& ch) {
    // The order must follow the members of Settings: two neighbouring doubles swapped here would
    // still compile and compare the wrong values. operator[] adds a zero or empty entry for a
    // channel that has none.
    return {GlobalAff::UserKeywordsEnable[ch],       GlobalAff::UserKeywordsSearchLimit[ch], GlobalAff::UserKeywordsMinValue[ch],
            GlobalAff::Cat_Keywords[ch],             GlobalAff::MinTimeBetweenAds[ch],       GlobalAff::MaxAdsToDownloadPerTime[ch],
            GlobalAff::TimeWaitBetweenDownloads[ch], GlobalAff::MaxCampaigns[ch],            GlobalAff::RefreshActivated[ch],
            GlobalAff::RefreshMainXML[ch],           GlobalAff::RetryCampaigns[ch]};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Settings; a failed comparison then prints the values instead of raw bytes.
void PrintTo(const Settings& s, std::ostream* os) {
    *os << s.enable << "," << s.searchLimit << "," << s.minValue << "," << s.keywords << "," << s.betwAds << "," << s.adsPerDown
        << "," << s.waitBetwDown << "," << s.maxCampaigns << "," << s.refreshActivated << "," << s.refreshMainXML << "," << s.retry;
}

const std::string kCat = "game,kids,kids_paint,paint";

// The waits between ads and between downloads are in seconds, the last three values in
// milliseconds: 3600000 is one hour, 43200000 twelve hours, 180000 three minutes. A name other
// than "Aff" and "Self" gets the "AffBanner" values.
Settings defaultsOf(const std::string& ch) {
    if (ch == "Aff") return {true, 4, 0, kCat, 30, 2, 120, 2, 3600000, 43200000, 180000};
    if (ch == "Self") return {true, 4, 0, kCat, 0, 1, 300, 20, 3600000, 43200000, 180000};
    return {true, 4, 0, kCat, 60, 4, 200, 10, 3600000, 43200000, 180000};
}

// Each number differs from the others and from the defaults of all three channels, so an attribute
// that is skipped or stored in the wrong setting shows up. RefreshVersion is the attribute behind
// RefreshMainXML.
const std::string kFullRow =
    "EnDisKeywords=\"True\" KeySearch=\"7\" KeyMinValue=\"2\" Keywords=\"draw,color\" BetwAds=\"45\" AdsPerDown=\"3\" "
    "WaitBetwDown=\"99\" MaxCampaigns=\"5\" RefreshActivated=\"1000\" RefreshVersion=\"2000\" RetryCampaigns=\"3000\"";
const Settings kFullRowSettings{true, 7, 2, "draw,color", 45, 3, 99, 5, 1000, 2000, 3000};

class RulesTest : public PromotionFixture {
protected:
    void SetUp() override {
        PromotionFixture::SetUp();
        // The listener captures this, so its connection is held by the fixture. Being declared
        // after bannerEvents, the connection is destroyed before the counter it changes.
        banner = GlobalAff::dispatcher.addEventListener(CustomEvent::CHANGE_RULES_BANNER, [this](platform::Event&) { ++bannerEvents; });
    }
    void writeRules(const std::string& ch, const std::string& text) { write(channelDir(ch) / "rules.xml", text); }
    void reload(const std::string& ch) { GlobalAff::LoadRulesXMLFile(ch); }
    int bannerEvents = 0;
    platform::ScopedConnection banner;
};

TEST_F(RulesTest, WithoutRulesFilesEveryChannelHasItsDefaultsAndFreshState) {
    for (const auto& ch : GlobalAff::Channels) {
        EXPECT_EQ(settingsOf(ch), defaultsOf(ch)) << ch;
        EXPECT_TRUE(GlobalAff::ToPromote[ch].empty());
        EXPECT_TRUE(GlobalAff::ToPromoteToDo[ch].empty());
        EXPECT_TRUE(GlobalAff::ToDownload[ch].empty());
        EXPECT_TRUE(GlobalAff::ReParseMainXML[ch]);
        EXPECT_FALSE(GlobalAff::DownloaderPendingReprioritize[ch]);
        EXPECT_EQ(GlobalAff::RunnedLib[ch], 0);
        EXPECT_EQ(GlobalAff::TimeDownloadedVersions[ch], 0);
    }
    EXPECT_TRUE(GlobalAff::DidAffInit);
    EXPECT_EQ(GlobalAff::AdHeight, 100);
}

TEST_F(RulesTest, InitAffReadsEachChannelsRulesOnceOnly) {
    // InitAff does its work once, so the state has to be reset, and the rules file written, before
    // the call that should read it.
    GlobalAff::ResetForTests();
    writeRules("Self", mainXml("<Row AppID=\"0000\" " + kFullRow + "/>"));
    GlobalAff::InitAff();
    EXPECT_EQ(settingsOf("Self"), kFullRowSettings);
    EXPECT_EQ(settingsOf("Aff"), defaultsOf("Aff"));

    // The file still says 5, so a second reading would replace the 77, and a second initialisation
    // would empty the list.
    GlobalAff::MaxCampaigns["Self"] = 77;
    GlobalAff::ToPromoteToDo["Self"] = {"0001"};
    GlobalAff::InitAff();
    EXPECT_EQ(GlobalAff::MaxCampaigns["Self"], 77);
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Self"], std::vector<std::string>{"0001"});
}

// A row applies when its AppID is "0000", empty, absent or the app's own "0017". Applying rows
// override one another in turn, and the own row ends the search: 7, then 8, and the 9 is not
// reached. IDs are compared as text, so "17" does not match "0017".
TEST_F(RulesTest, RowSelection) {
    struct Case {
        const char* name;
        std::string rows;
        double expectMax; // MaxCampaigns of "Aff" afterwards
    };
    const std::vector<Case> cases = {
        {"all-apps then own: own wins, later rows unread",
         "<R AppID=\"0000\" MaxCampaigns=\"7\"/><R AppID=\"0017\" MaxCampaigns=\"8\"/><R AppID=\"0000\" MaxCampaigns=\"9\"/>", 8},
        {"later applying row overrides", "<R AppID=\"0000\" MaxCampaigns=\"7\"/><R MaxCampaigns=\"6\"/><R AppID=\"\" MaxCampaigns=\"5\"/>", 5},
        {"other apps only", "<R AppID=\"0018\" MaxCampaigns=\"7\"/><R AppID=\"17\" MaxCampaigns=\"7\"/>", 2},
        {"rows of any element name", "<Alpha AppID=\"0018\" MaxCampaigns=\"3\"/><Beta AppID=\"0017\" MaxCampaigns=\"4\"/>", 4},
    };
    for (const auto& c : cases) {
        // The previous case leaves its result behind. Starting from 2 again is what lets the
        // "other apps only" case show that nothing was applied.
        GlobalAff::MaxCampaigns["Aff"] = 2;
        writeRules("Aff", mainXml(c.rows));
        reload("Aff");
        EXPECT_EQ(GlobalAff::MaxCampaigns["Aff"], c.expectMax) << c.name;
    }
    EXPECT_EQ(bannerEvents, 0) << "only the AffBanner channel announces rule changes";
}

TEST_F(RulesTest, AnAppliedRowOverwritesEverySettingFromItsAttributes) {
    // Missing numbers read 0, flags are true only for exactly "True", keywords become empty.
    writeRules("Aff", "\xEF\xBB\xBF" + mainXml("<R AppID=\"0017\" EnDisKeywords=\"true\" KeySearch=\"\" BetwAds=\"12.5\" AdsPerDown=\"x\"/>"));
    reload("Aff");
    // "true" in lower case gives false, 12.5 keeps its fraction, and both the empty KeySearch and
    // the "x" read as 0. The byte-order mark in front does not stop the file from being read.
    EXPECT_EQ(settingsOf("Aff"), (Settings{false, 0, 0, "", 12.5, 0, 0, 0, 0, 0, 0}));

    // A document without an XML declaration is accepted when it starts with "main", and a row
    // without an AppID applies.
    writeRules("Aff", "<main><R " + kFullRow + "/></main>");
    reload("Aff");
    EXPECT_EQ(settingsOf("Aff"), kFullRowSettings);
}

TEST_F(RulesTest, TextsThatAreNotPlainRulesDocumentsAreIgnored) {
    const std::string row = "<R AppID=\"0000\" MaxCampaigns=\"9\"/>";
    const std::vector<std::string> texts = {
        "<rules>" + row + "</rules>",        // well-formed, but neither a declaration nor "main"
        " <main>" + row + "</main>",         // leading space
        *Blowfish::encrypt(mainXml(row), kTestKey), // protected text
        "",
    };
    // Ignored means neither applied nor cleaned up: the limit stays at its default 10 instead of
    // 9, and both the rules file and the version file remain. Protected text counts as ignored
    // here, although the main campaigns file may be stored that way.
    for (const auto& t : texts) {
        writeRules("AffBanner", t);
        write(channelDir("AffBanner") / "MainCampaignsVer.txt", "5");
        reload("AffBanner");
        EXPECT_EQ(GlobalAff::MaxCampaigns["AffBanner"], 10) << t;
        EXPECT_TRUE(exists(channelDir("AffBanner") / "rules.xml"));
        EXPECT_TRUE(exists(channelDir("AffBanner") / "MainCampaignsVer.txt"));
    }
    EXPECT_EQ(bannerEvents, 0);
}

TEST_F(RulesTest, MalformedRulesAreDeletedWithTheVersionFile) {
    // The text starts like XML but the R element is never closed, so it passes the check of its
    // beginning and fails in the parser.
    writeRules("Self", "<?xml version=\"1.0\"?><main><R AppID=\"0000\" MaxCampaigns=\"9\"></main>");
    write(channelDir("Self") / "MainCampaignsVer.txt", "12");
    write(channelDir("Self") / "MainCampaigns.xml", mainXml(""));
    // Nonzero values are planted so that the return to 0 can be seen.
    GlobalAff::RunnedLib["Self"] = 1;
    GlobalAff::TimeDownloadedVersions["Self"] = 5000;
    reload("Self");
    // Pending work on the loop is finished before the files are looked at.
    rt.settle();
    EXPECT_FALSE(exists(channelDir("Self") / "rules.xml"));
    EXPECT_FALSE(exists(channelDir("Self") / "MainCampaignsVer.txt"));
    EXPECT_TRUE(exists(channelDir("Self") / "MainCampaigns.xml"));
    EXPECT_EQ(GlobalAff::RunnedLib["Self"], 0);
    EXPECT_EQ(GlobalAff::TimeDownloadedVersions["Self"], 0);
    EXPECT_EQ(settingsOf("Self"), defaultsOf("Self"));
}

TEST_F(RulesTest, BannerChannelAnnouncesAppliedRules) {
    // A readable file whose only row belongs to another app applies nothing, so no event is sent.
    writeRules("AffBanner", mainXml("<R AppID=\"0018\"/>"));
    reload("AffBanner");
    EXPECT_EQ(bannerEvents, 0);
    writeRules("AffBanner", mainXml("<R AppID=\"0000\" " + kFullRow + "/>"));
    reload("AffBanner");
    EXPECT_EQ(bannerEvents, 1);
    EXPECT_EQ(settingsOf("AffBanner"), kFullRowSettings);
}

// The pushed numbers run from 1 to 12, so a list that lost the wrong element is easy to spot:
// removing index 1 must take 5, 6, 7 and 8 together. Indexes 7 and -1 lie outside the two
// remaining entries and change nothing.
TEST_F(RulesTest, DownloaderRemoveIndexKeepsTheFiveListsTogether) {
    auto& q = GlobalAff::ToDownload["Aff"];
    q.push("0001", 1, 2, 3, 4);
    q.push("0002", 5, 6, 7, 8);
    q.push("0003", 9, 10, 11, 12);
    GlobalAff::DownloaderRemoveIndex("Aff", 1);
    GlobalAff::DownloaderRemoveIndex("Aff", 7);
    GlobalAff::DownloaderRemoveIndex("Aff", -1);
    EXPECT_EQ(q.ToDo, (std::vector<std::string>{"0001", "0003"}));
    EXPECT_EQ(q.FinalPriority, (std::vector<double>{1, 9}));
    EXPECT_EQ(q.OriginalPriority, (std::vector<double>{2, 10}));
    EXPECT_EQ(q.KeyPriority, (std::vector<double>{3, 11}));
    EXPECT_EQ(q.TimesOpen, (std::vector<double>{4, 12}));
}

// The height is a base times dpi / 160, rounded to the nearest whole number. The base is 32 below
// 2.5 inches, 50 from 2.5 up to and including 4.5, and 90 above. For 1920 px at 480 dpi that is 4
// inches, so 50 x 3 = 150.
TEST(AdHeight, FollowsTheStageHeightInInches) {
    struct Case {
        double stageHeight, dpi, expected;
    };
    const std::vector<Case> cases = {
        {1920, 480, 150},       // 4 inches: base 50
        {720, 160, 50},         // exactly 4.5 inches
        {400, 160, 50},         // exactly 2.5 inches
        {399, 160, 32},         // just under 2.5 inches
        {960, 320, 100},        // 3 inches at 320 dpi
        {2560, 420, 236},       // 6.1 inches: base 90, 236.25 rounds down
        {1000, 213, 120},       // 4.69 inches: 90 x 1.33125 = 119.8125
    };
    for (const auto& c : cases) {
        platform::testing::TestRuntime::Options o;
        o.dpi = c.dpi;
        platform::testing::TestRuntime rt(o);
        GlobalAff::ResetForTests();
        GlobalVarContainer::_stageHeight = c.stageHeight;
        EXPECT_EQ(GlobalAff::AdHeight, 100);
        GlobalAff::CalcAdHeight();
        EXPECT_EQ(GlobalAff::AdHeight, c.expected) << c.stageHeight << " px at " << c.dpi;
    }
}

} // namespace
