/*
 * Covers the keyword counts from the stored text to the campaign priorities they change. The first
 * tests call searchKey on a fixed list, the next ones load, add and save through the keyword file,
 * and the last ones run the keyword pass on main campaigns files. The list and its loaded flag are
 * static members of GlobalAff, so a test that needs a certain start sets them itself. With the
 * flag set, an addition works on the list in memory and skips the file.
 */
#include <gtest/gtest.h>

#include "promotion/Blowfish.h"
#include "promotion/MainCampaignsFile.h"
#include "promotion/PromotionFixture.h"

// GoogleTest finds this through the argument's namespace, so it has to stand outside the unnamed
// namespace below. A failed comparison then prints entries as "kids-3".
void PrintTo(const UserKeyword& k, std::ostream* os) { *os << k.keyword << "-" << k.count; }

namespace {

using namespace promotion_testing;

// Keeps the order given and does not sort, so lists meant for searchKey must be written from the
// highest count down.
std::vector<UserKeyword> kw(std::initializer_list<std::pair<const char*, double>> l) {
    std::vector<UserKeyword> out;
    for (const auto& [k, c] : l) out.push_back({k, c});
    return out;
}

class UserKeywordsTest : public PromotionFixture {
protected:
    fs::path keyFile() { return GlobalAff::KeywordsPath(storage()); }
    void load() { GlobalAff::UserKeywordsLoad(storage(), "Self"); }
};

TEST(SearchKey, LimitAndLeastCount) {
    const auto arr = kw({{"game", 9}, {"kids", 7}, {"paint", 5}, {"draw", 4}, {"music", 3}, {"cars", 1}});
    struct Case {
        std::string search;
        double limit, minValue;
        int expected;
    };
    // The expected number is an index into arr. A count equal to the minimum still passes, so
    // music with 3 is found at a minimum of 3. A limit of 1 compares game alone, so kids is
    // missed.
    const std::vector<Case> cases = {
        {"game", 4, 0, 0},   {"draw", 4, 0, 3},   {"music", 4, 0, -1}, // fifth strongest is beyond a limit of 4
        {"music", 0, 0, 4},  {"music", -1, 0, 4}, {"cars", 0, -1, 5},
        {"music", 0, 3, 4},  {"cars", 0, 3, -1},  {"draw", 0, 5, -1}, // the search stops at the first count below 3 / 5
        {"Game", 0, -1, -1}, {"nope", 0, -1, -1}, {"kids", 1, 0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(GlobalAff::searchKey(arr, c.search, c.limit, c.minValue), c.expected) << c.search << " " << c.limit << " " << c.minValue;
    EXPECT_EQ(GlobalAff::searchKey({}, "x", 0, -1), -1);
}

TEST_F(UserKeywordsTest, LoadReadsTheFileOncePerRun) {
    // The third text splits into "a-1-extra", "b", "c-x" and "-4". The extra part is ignored, b
    // has no count and is dropped, x is no number and reads as 0, and the last piece has an empty
    // keyword with 4.
    const std::vector<std::pair<std::string, std::vector<UserKeyword>>> cases = {
        {"game-5_kids-3", kw({{"game", 5}, {"kids", 3}})},
        {"kids_paint-2", kw({{"paint", 2}})},
        {"a-1-extra_b_c-x_-4", kw({{"a", 1}, {"c", 0}, {"", 4}})},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) {
        write(keyFile(), text);
        // Without this reset the load would return at once and the case would see the list of the
        // one before.
        GlobalAff::UserKeywordsLoaded = false;
        GlobalAff::UserKeywordsArr.clear();
        load();
        EXPECT_EQ(GlobalAff::UserKeywordsArr, expected) << text;
        EXPECT_EQ(GlobalAff::UserKeywords, text);
    }
    // The flag is still set from the last case, whose empty file left an empty list, so these
    // counts must not appear.
    write(keyFile(), "other-9");
    load();
    EXPECT_TRUE(GlobalAff::UserKeywordsArr.empty()) << "a second load in the same run reads nothing";
}

TEST_F(UserKeywordsTest, AddCountsSortsAndSaves) {
    write(keyFile(), "game-5_kids-3");
    load();
    // Three more for kids make 6, which moves it ahead of game with 5. The empty piece between the
    // commas is skipped, and paint starts at 1.
    GlobalAff::UserKeywordsAdd(storage(), "Self", "kids,,paint,kids,kids");
    EXPECT_EQ(GlobalAff::UserKeywordsArr, kw({{"kids", 6}, {"game", 5}, {"paint", 1}}));
    EXPECT_EQ(read(keyFile()), "kids-6_game-5_paint-1");

    // With nothing to count, the list is still saved, and the text must come out the same.
    GlobalAff::UserKeywordsAdd(storage(), "Self", ",,");
    EXPECT_EQ(read(keyFile()), "kids-6_game-5_paint-1");
}

TEST_F(UserKeywordsTest, AddBeforeLoadKeepsTheStoredCounts) {
    write(keyFile(), "game-5");
    // The addition has to read the file itself; otherwise the save would leave just "kids-1".
    GlobalAff::UserKeywordsAdd(storage(), "Self", "kids");
    EXPECT_EQ(read(keyFile()), "game-5_kids-1");
}

TEST_F(UserKeywordsTest, EmptyListIsNeverWritten) {
    write(keyFile(), "old-2");
    GlobalAff::UserKeywordsArr.clear();
    GlobalAff::UserKeywordsSave(storage(), "Self");
    EXPECT_EQ(read(keyFile()), "old-2");
}

TEST_F(UserKeywordsTest, SeparatorsInsideKeywordsDoNotSurviveSaveAndLoad) {
    // Marks the file as read, so the addition starts from the list in memory.
    GlobalAff::UserKeywordsLoaded = true;
    GlobalAff::UserKeywordsAdd(storage(), "Self", "kids_paint,kids_paint,pre-school");
    // Within the list the keywords are whole: kids_paint is counted twice as one entry.
    EXPECT_EQ(read(keyFile()), "kids_paint-2_pre-school-1");
    GlobalAff::UserKeywordsLoaded = false;
    load();
    // Read back, the text splits at the underscores into "kids", "paint-2" and "pre-school-1". The
    // first has no dash and is dropped, and the last takes "school" as its count, which reads as
    // 0.
    EXPECT_EQ(GlobalAff::UserKeywordsArr, kw({{"paint", 2}, {"pre", 0}}));
}

TEST_F(UserKeywordsTest, ScheduledAdditionRunsTenMillisecondsLater) {
    GlobalAff::UserKeywordsLoaded = true;
    GlobalAff::UserKeywordsAddSchedule(storage(), "Self", "game");
    EXPECT_TRUE(GlobalAff::UserKeywordsArr.empty());
    // One millisecond short of the delay of 10, so the list must still be empty.
    rt.advance(9);
    EXPECT_TRUE(GlobalAff::UserKeywordsArr.empty());
    rt.advance(1);
    EXPECT_EQ(GlobalAff::UserKeywordsArr, kw({{"game", 1}}));
    EXPECT_EQ(read(keyFile()), "game-1");
}

TEST_F(UserKeywordsTest, KeywordPassWeighsCampaignsAndProtectsAPlainFile) {
    // Puts 0001 among the campaigns ready to show, while 0002 and 0003 wait in the download queue,
    // so one pass goes through both the record and the queue branch.
    completeCampaign("Aff", "0001");
    const std::string doc = mainXml(settings("0001", "Exp=\"0\" Prior=\"1\" Keywords=\"paint,kids,paint\"") +
                                    settings("0002", "Exp=\"0\" Prior=\"50\" Keywords=\"cars\"") +
                                    settings("0003", "Exp=\"0\" Prior=\"50\" Keywords=\"music,kids\" KeyPriority=\"9\""));
    // The byte order mark in front must not keep the pass from reading the plain file.
    write(GlobalAff::MainFilePath(storage(), "Aff"), "\xEF\xBB\xBF" + doc);
    parse("Aff", doc);
    ASSERT_EQ(GlobalAff::ToPromoteToDo["Aff"], std::vector<std::string>{"0001"});
    ASSERT_EQ(GlobalAff::ToDownload["Aff"].ToDo.front(), "0003") << "stored key points count before the pass";

    // Sorted by falling count, and short enough for the default limit of 4 to reach all three.
    GlobalAff::UserKeywordsArr = kw({{"kids", 4}, {"paint", 2}, {"music", 1}});
    GlobalAff::UserKeywordsProcessMainXML(storage(), "Aff");

    auto rec = GlobalAff::ToPromote["Aff"]["0001"];
    EXPECT_EQ(rec->KeyPriority, 8);         // paint twice and kids once
    // Equals 8 key points times 100 plus the Prior of 1.
    EXPECT_EQ(rec->FinalPriority, 801);
    const auto& q = GlobalAff::ToDownload["Aff"];
    // Collected by campaign number, so the check doesn't depend on the order of the queue.
    std::map<std::string, double> keyPoints;
    for (size_t i = 0; i < q.size(); ++i) keyPoints[q.ToDo[i]] = q.KeyPriority[i];
    // 0003 gets 1 for music and 4 for kids, which replaces its stored 9 instead of adding to it.
    EXPECT_EQ(keyPoints, (std::map<std::string, double>{{"0002", 0}, {"0003", 5}}));
    EXPECT_TRUE(GlobalAff::DownloaderPendingReprioritize["Aff"]);

    // The file is now protected text carrying the points; the latest settings carry them too.
    const std::string stored = read(GlobalAff::MainFilePath(storage(), "Aff"));
    EXPECT_FALSE(LooksLikePromotionXml(stored));
    auto back = ReadStoredMainCampaigns(storage(), "Aff");
    ASSERT_TRUE(back && back->wasProtected);
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(back->text.c_str()));
    std::map<std::string, std::string> attrs;
    for (auto s : parsed.child("main").children("Settings")) attrs[s.attribute("Num").value()] = s.attribute("KeyPriority").value();
    // No points are written as an empty value, not as "0".
    EXPECT_EQ(attrs, (std::map<std::string, std::string>{{"0001", "8"}, {"0002", ""}, {"0003", "5"}}));
    EXPECT_EQ(std::string(GlobalAff::LatestSettings["Aff"]["0003"].node.attribute("KeyPriority").value()), "5");

    // A protected file is read but not rewritten.
    GlobalAff::UserKeywordsArr = kw({{"cars", 3}});
    GlobalAff::UserKeywordsProcessMainXML(storage(), "Aff");
    EXPECT_EQ(read(GlobalAff::MainFilePath(storage(), "Aff")), stored);
    // 0001 doesn't list cars, so its 8 points from the first pass fall back to 0.
    EXPECT_EQ(GlobalAff::ToPromote["Aff"]["0001"]->KeyPriority, 0);
    // The new points reach the settings in memory even though the stored file keeps its earlier
    // text.
    EXPECT_EQ(std::string(GlobalAff::LatestSettings["Aff"]["0002"].node.attribute("KeyPriority").value()), "3");
}

TEST_F(UserKeywordsTest, KeywordPassReordersOnlyTheAdvertisingChannels) {
    for (const std::string ch : {"Aff", "Self"}) {
        completeCampaign(ch, "0001");
        completeCampaign(ch, "0002");
        // By Prior alone 0001 leads with 10 against 1. One tap on kids lifts 0002 to 101, enough
        // to overtake it.
        const std::string doc = mainXml(settings("0001", "Exp=\"0\" Prior=\"10\"") + settings("0002", "Exp=\"0\" Prior=\"1\" Keywords=\"kids\""));
        write(GlobalAff::MainFilePath(storage(), ch), doc);
        parse(ch, doc);
        ASSERT_EQ(GlobalAff::ToPromoteToDo[ch], (std::vector<std::string>{"0001", "0002"}));
    }
    GlobalAff::UserKeywordsArr = kw({{"kids", 1}});
    GlobalAff::UserKeywordsProcessMainXML(storage(), "Aff");
    GlobalAff::UserKeywordsProcessMainXML(storage(), "Self");
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Aff"], (std::vector<std::string>{"0002", "0001"}));
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Self"], (std::vector<std::string>{"0001", "0002"})) << "Self waits for the next parse";
    EXPECT_EQ(GlobalAff::ToPromote["Self"]["0002"]->FinalPriority, 101);
    // Both campaigns are complete, so the download queue is empty and gets no mark.
    EXPECT_FALSE(GlobalAff::DownloaderPendingReprioritize["Aff"]) << "nothing queued";
}

TEST_F(UserKeywordsTest, KeywordPassWithKeywordsDisabledOrNoDocument) {
    GlobalAff::UserKeywordsEnable["Aff"] = false;
    const std::string doc = mainXml(settings("0001", "Exp=\"0\" Keywords=\"kids\""));
    write(GlobalAff::MainFilePath(storage(), "Aff"), doc);
    parse("Aff", doc);
    GlobalAff::UserKeywordsArr = kw({{"kids", 2}});
    GlobalAff::UserKeywordsProcessMainXML(storage(), "Aff");
    // Disabling keywords stops the reordering, but the queued campaign still receives its 2
    // points.
    EXPECT_EQ(GlobalAff::ToDownload["Aff"].KeyPriority, std::vector<double>{2});
    EXPECT_FALSE(GlobalAff::DownloaderPendingReprioritize["Aff"]);

    // The second text looks like XML but leaves its tags open, so it fails to parse. In both cases
    // the pass must return before it writes anything.
    for (const std::string stored : {"garbage", "<main><Settings>"}) {
        write(GlobalAff::MainFilePath(storage(), "Self"), stored);
        GlobalAff::UserKeywordsProcessMainXML(storage(), "Self");
        EXPECT_EQ(read(GlobalAff::MainFilePath(storage(), "Self")), stored);
    }
}

TEST_F(UserKeywordsTest, AdditionRunsThePassForEveryChannel) {
    for (const auto& ch : GlobalAff::Channels) {
        const std::string doc = mainXml(settings("0001", "Exp=\"0\" Keywords=\"kids\""));
        write(GlobalAff::MainFilePath(storage(), ch), doc);
        parse(ch, doc);
    }
    GlobalAff::UserKeywordsLoaded = true;
    // The channel given here doesn't narrow the pass: one tap gives the campaign 1 point in each
    // channel.
    GlobalAff::UserKeywordsAdd(storage(), "Self", "kids");
    for (const auto& ch : GlobalAff::Channels) {
        EXPECT_EQ(GlobalAff::ToDownload[ch].KeyPriority, std::vector<double>{1}) << ch;
        // The files were written plain, so protected text shows that the pass got as far as the
        // rewrite.
        EXPECT_TRUE(ReadStoredMainCampaigns(storage(), ch)->wasProtected) << ch;
    }
}

} // namespace
