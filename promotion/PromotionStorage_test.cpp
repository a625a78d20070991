/*
 * Tests the promotion files on disk: copying the seed tree, deleting campaign folders, and reading
 * and writing the count in stats.txt. The seed tests make their own runtime, since the environment
 * variable has to name the private application directory before the runtime starts; the others use
 * the common fixture. Deletions may go on after the call has returned, so those tests let the
 * runtime settle before they look at the folder.
 */
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "promotion/PromotionFixture.h"
#include "promotion/SeedCopy.h"
#include "promotion/StatsFile.h"

namespace {

using namespace promotion_testing;

// A private application directory, so a test decides whether a seed folder is shipped.
class SeedCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        appDir = fs::temp_directory_path() / ("glimmer-appdir-" + std::to_string(std::random_device{}()));
        fs::create_directories(appDir);
        // Copied into a string because setenv may invalidate the pointer from getenv. The optional
        // keeps an unset variable apart from one set to an empty value, so TearDown can restore
        // either.
        if (const char* old = std::getenv("GLIMMER_APP_DIR")) oldAppDir = old;
        setenv("GLIMMER_APP_DIR", appDir.c_str(), 1);
        rt = std::make_unique<platform::testing::TestRuntime>();
        GlobalVarContainer::ResetForTests();
    }
    void TearDown() override {
        // The runtime ends before the folder and the variable it was started with go away.
        rt.reset();
        fs::remove_all(appDir);
        if (oldAppDir) setenv("GLIMMER_APP_DIR", oldAppDir->c_str(), 1);
        else unsetenv("GLIMMER_APP_DIR");
    }
    // Needs the runtime, whose storage does the writing, so it works only after SetUp has made it.
    // A failed ASSERT leaves just this helper; the calling test goes on.
    void seedFile(const std::string& rel, const std::string& text) { ASSERT_TRUE(rt->storage().writeText(appDir / "AND_promotion" / rel, text)); }
    fs::path promotionNew() { return rt->storageDir() / "PromotionNew"; }

    fs::path appDir;
    std::optional<std::string> oldAppDir;
    std::unique_ptr<platform::testing::TestRuntime> rt;
};

TEST_F(SeedCopyTest, CopiesTheSeedTreeOnce) {
    seedFile("Self/MainCampaigns.xml", "<main/>");
    seedFile("Self/0001/title.xml", "<main/>");
    seedFile("Self/0001/a.png", "png");
    seedFile("Aff/rules.xml", "<main/>");
    // A folder without files shows that empty folders are copied as well.
    fs::create_directories(appDir / "AND_promotion" / "AffBanner");

    EXPECT_TRUE(CopyPromotionSeed());
    EXPECT_TRUE(GlobalVarContainer::GotPromotionLib);
    EXPECT_EQ(tree(promotionNew()), tree(appDir / "AND_promotion"));
    // The tree comparison covers names only, so the content of one file is checked here.
    EXPECT_EQ(rt->storage().readText(promotionNew() / "Self" / "0001" / "a.png"), "png");

    // Once the tree exists, nothing is copied again, not even files that are missing from it.
    fs::remove(promotionNew() / "Self" / "0001" / "a.png");
    seedFile("Self/0002/b.png", "png");
    // Cleared by hand to show that the second call sets it again although it copies nothing.
    GlobalVarContainer::GotPromotionLib = false;
    EXPECT_FALSE(CopyPromotionSeed());
    EXPECT_TRUE(GlobalVarContainer::GotPromotionLib);
    EXPECT_FALSE(fs::exists(promotionNew() / "Self" / "0001" / "a.png"));
    EXPECT_FALSE(fs::exists(promotionNew() / "Self" / "0002"));
}

TEST_F(SeedCopyTest, WithoutASeedFolderNothingIsCopiedButTheTreeCountsAsReady) {
    // No seed file was written, so the application directory has no AND_promotion folder. The flag
    // still becomes true, so code that reads it must not take it as proof that the PromotionNew
    // folder exists.
    EXPECT_FALSE(CopyPromotionSeed());
    EXPECT_FALSE(fs::exists(promotionNew()));
    EXPECT_TRUE(GlobalVarContainer::GotPromotionLib);
}

class DeletionTest : public PromotionFixture {};

TEST_F(DeletionTest, ExcludeKeepsTheStatisticsAndTheFolder) {
    const auto d = campaignDir("Aff", "0001");
    write(d / "stats.txt", "4");
    write(d / "title.xml", "<main/>");
    write(d / "a.png", "x");
    // The exclusion holds for the top level alone: sub goes as a whole, together with its own
    // stats.txt.
    write(d / "sub" / "stats.txt", "1");
    write(d / "old" / "deep" / "b.png", "x");
    GlobalAff::DeleteDirectory_WithExclude(d, "stats.txt");
    rt.settle();
    EXPECT_EQ(tree(d), std::vector<std::string>{"stats.txt"});
    EXPECT_EQ(ReadStatsCount(d), 4);

    // Two of these calls name a folder that does not exist, which both ways of deleting have to
    // accept. The last one removes the campaign folder with its statistics but leaves the channel
    // folder above it.
    GlobalAff::DeleteDirectory_WithExclude(campaignDir("Aff", "missing"), "stats.txt");
    GlobalAff::DeleteDirectory_Total(campaignDir("Aff", "missing"));
    GlobalAff::DeleteDirectory_Total(d);
    rt.settle();
    EXPECT_FALSE(fs::exists(d));
    EXPECT_TRUE(fs::exists(channelDir("Aff")));
}

TEST_F(DeletionTest, StatisticsCount) {
    const auto d = campaignDir("Self", "0003");
    // The folder does not exist yet, so a campaign without statistics reads as 0.
    EXPECT_EQ(ReadStatsCount(d), 0);
    // The file holds digits only; anything else reads as an unreadable file does, as 0.
    const std::vector<std::pair<std::string, double>> cases = {
        {"", 0}, {"7", 7}, {"007", 7}, {"9999999", 9999999}, {"999999999999999", 999999999999999},
        {"x7", 0}, {"-7", 0}, {"+3", 0}, {" 5", 0}, {"5 ", 0}, {"5\n", 0}, {"5x", 0}, {"5.0", 0}, {"1e3", 0},
        {"1000000000000000", 0}, {"99999999999999999999999", 0}, {std::string(400, '9'), 0}, {std::string("5\0", 2), 0},
    };
    // Leading zeros are accepted, so 007 gives 7. The value 999999999999999 is still read, while
    // 1000000000000000, one more, gives 0. A blank, line end or zero byte after the digits also
    // turns the count into 0, so a file edited by hand must not end in a line break.
    for (const auto& [text, count] : cases) {
        write(d / "stats.txt", text);
        EXPECT_EQ(ReadStatsCount(d), count) << text;
    }
    // The number is written without a line end, as the reader would take one for an invalid file
    // and return 0.
    ASSERT_TRUE(WriteStatsCount(d, 12));
    EXPECT_EQ(read(d / "stats.txt"), "12");
    // This constant is stored like any other count, and the case of 9999999 above shows that it
    // reads back unchanged.
    ASSERT_TRUE(WriteStatsCount(d, kStatsNever));
    EXPECT_EQ(read(d / "stats.txt"), "9999999");
}

} // namespace
