/*
 * Checks how campaign priorities are worked out and how they order the promotion list and the
 * download queue. Records go straight into the static maps of GlobalAff, a randomize call reorders
 * one channel, and the resulting list is compared. Different priorities give a fixed order, which
 * is compared exactly; equal ones give a random order, which is counted over many seeded runs. The
 * base fixture resets the shared static state before each test.
 */
#include <gtest/gtest.h>

#include "promotion/PromotionFixture.h"

namespace {

using namespace promotion_testing;

class PrioritiesTest : public PromotionFixture {
protected:
    // Fills both halves of a channel's promotion state: the record under its number and the number
    // at the end of the list. Adding a number again replaces its record but appends a second list
    // entry, so the list has to be cleared before a number is reused.
    void addRecord(const std::string& ch, const std::string& n, double finalPriority, const std::string& appID = "0101") {
        auto r = std::make_shared<ClassCampaignDesc>();
        r->FinalPriority = finalPriority;
        r->AppID = appID;
        GlobalAff::ToPromote[ch][n] = r;
        GlobalAff::ToPromoteToDo[ch].push_back(n);
    }
};

TEST_F(PrioritiesTest, FinalPriority) {
    struct Case {
        bool keywords;
        double key, own, times, expected;
    };
    // With keywords on, the result is 100 times the key priority plus the own one: 2 * 100 + 1 =
    // 201 and 3 * 100 - 100 = 200. With them off the own priority stands alone. The rows with a
    // times value above 0 expect 0, even where the own priority is -100.
    const std::vector<Case> cases = {
        {true, 2, 1, 0, 201}, {true, 0, 100, 0, 100}, {false, 2, 1, 0, 1},   {false, 0, 100, 0, 100},
        {true, 5, 9, 1, 0},   {true, 0, -100, 0, -100}, {true, 3, -100, 0, 200}, {false, 3, -100, 2, 0},
    };
    for (const auto& c : cases) {
        GlobalAff::UserKeywordsEnable["Aff"] = c.keywords;
        EXPECT_EQ(GlobalAff::PriorityGetFinal("Aff", c.key, c.own, c.times), c.expected)
            << c.keywords << " " << c.key << " " << c.own << " " << c.times;
    }
}

TEST_F(PrioritiesTest, PromotionListHighestFirst) {
    addRecord("Aff", "low", -100);
    addRecord("Aff", "shown", 0);
    addRecord("Aff", "top", 201);
    addRecord("Aff", "mid", 100);
    GlobalAff::PromotionRandomizeWithPriority("Aff");
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Aff"], (std::vector<std::string>{"top", "mid", "shown", "low"}));
}

TEST_F(PrioritiesTest, AllAppsCampaignComesLastInSelfOnly) {
    // Both channels get the same records, so the results differ by the channel's rule alone: the
    // record with AppID 0000 has the highest priority, 900, and leads in Aff, but in Self it goes
    // behind even the one at -100.
    for (const std::string ch : {"Self", "Aff"}) {
        addRecord(ch, "0001", 5);
        addRecord(ch, "0000", 900, "0000");
        addRecord(ch, "0002", -100);
        GlobalAff::PromotionRandomizeWithPriority(ch);
    }
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Self"], (std::vector<std::string>{"0001", "0002", "0000"}));
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Aff"], (std::vector<std::string>{"0000", "0001", "0002"}));

    // With several all-apps records the last one in the list is the one kept last.
    GlobalAff::ToPromoteToDo["Self"].clear();
    // It is the AppID 0000 that counts, not the number. By priority both 7s would stand before the
    // 5; just one of them, 0200, is moved to the end, and 0100 keeps its place in front.
    addRecord("Self", "0100", 7, "0000");
    addRecord("Self", "0001", 5);
    addRecord("Self", "0200", 7, "0000");
    GlobalAff::PromotionRandomizeWithPriority("Self");
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Self"], (std::vector<std::string>{"0100", "0001", "0200"}));
}

// Every order of three equal campaigns must come out about equally often, on both lists.
template <class Run>
std::map<std::string, int> orderCounts(int calls, Run run) {
    // An order that never came up has no entry, so the size of the map tells how many different
    // orders were seen.
    std::map<std::string, int> counts;
    for (int i = 0; i < calls; ++i) ++counts[run()];
    return counts;
}

TEST_F(PrioritiesTest, EqualPrioritiesGiveEveryOrderWithEqualChance) {
    for (int32_t seed : {1, 77, 2024}) {
        Random::RandomByNow(seed);
        addRecord("Aff", "a", 3);
        addRecord("Aff", "b", 3);
        addRecord("Aff", "c", 3);
        // The lower priority pins z to the end, so the first three places hold the shuffled group.
        addRecord("Aff", "z", 1);
        auto promo = orderCounts(6000, [] {
            GlobalAff::PromotionRandomizeWithPriority("Aff");
            const auto& l = GlobalAff::ToPromoteToDo["Aff"];
            EXPECT_EQ(l.back(), "z");
            return l[0] + l[1] + l[2];
        });
        // Three equal entries have 6 orders, so 6000 runs give about 1000 of each. The standard
        // deviation of one such count is about 29, so the tolerance of 120 is roughly four of
        // them, and the fixed seeds make the outcome repeatable.
        ASSERT_EQ(promo.size(), 6u) << seed;
        for (const auto& [order, n] : promo) EXPECT_NEAR(n, 1000, 120) << "seed " << seed << " order " << order;

        auto& q = GlobalAff::ToDownload["Aff"];
        q.clear();
        for (const std::string n : {"a", "b", "c"}) q.push(n, 0, 3, 0, 0);
        auto down = orderCounts(6000, [&] {
            GlobalAff::DownloadRandomizeWithPriority("Aff");
            return q.ToDo[0] + q.ToDo[1] + q.ToDo[2];
        });
        ASSERT_EQ(down.size(), 6u) << seed;
        for (const auto& [order, n] : down) EXPECT_NEAR(n, 1000, 120) << "seed " << seed << " order " << order;
        // The next seed adds the same names again; without this they would be in the list twice.
        GlobalAff::ToPromoteToDo["Aff"].clear();
    }
}

TEST_F(PrioritiesTest, DownloadQueueRecomputesFinalPrioritiesAndMovesEntriesWhole) {
    auto& q = GlobalAff::ToDownload["Aff"];
    // The values after the number are the final, own and key priorities and the times-open count.
    // Taken as it stands, 999 would put this entry first; the reorder works the final priority out
    // anew.
    q.push("shown", 999, 50, 0, 4);   // shown before: 0
    q.push("keyed", 0, 1, 2, 0);      // 201
    q.push("plain", 0, 100, 0, 0);    // 100
    q.push("none", 0, -100, 0, 0);    // -100
    GlobalAff::DownloadRandomizeWithPriority("Aff");
    EXPECT_EQ(q.ToDo, (std::vector<std::string>{"keyed", "plain", "shown", "none"}));
    EXPECT_EQ(q.FinalPriority, (std::vector<double>{201, 100, 0, -100}));
    // One campaign has the same index in each of the arrays, so a reorder must move them all
    // alike: keyed is now at index 0 with own priority 1 and key priority 2.
    EXPECT_EQ(q.OriginalPriority, (std::vector<double>{1, 100, 50, -100}));
    EXPECT_EQ(q.KeyPriority, (std::vector<double>{2, 0, 0, 0}));
    EXPECT_EQ(q.TimesOpen, (std::vector<double>{0, 0, 4, 0}));

    // Without keywords keyed drops from 201 to its own 1, below plain at 100 but still above shown
    // at 0.
    GlobalAff::UserKeywordsEnable["Aff"] = false;
    GlobalAff::DownloadRandomizeWithPriority("Aff");
    EXPECT_EQ(q.ToDo, (std::vector<std::string>{"plain", "keyed", "shown", "none"}));
}

} // namespace
