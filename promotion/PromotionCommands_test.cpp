/*
 * Runs the subcommands inside the test process, each time on a new CLI app with string streams in
 * place of the standard ones, and checks exit code, output and messages. Commands that need a
 * folder get one temporary directory per test, so what one call writes is what the next call
 * reads. As the commands work on static state in this same process, the storage tests reset that
 * state first.
 */
#include "promotion/PromotionCommands.h"

#include <fstream>
#include <random>
#include <sstream>

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include "platform/settings/DeploymentSettings.h"
#include "promotion/Blowfish.h"
#include "promotion/GlobalAff.h"
#include "core/Random.h"
#include "core/GlobalVarContainer.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int exitCode = 0;
    std::string out, err;
};

// The exit code has two sources: a command that fails sets it itself, while a parse error, such as
// a missing option or a bad value, gets the code CLI11 assigns to it.
Result run(std::vector<std::string> args, const std::string& input = "") {
    CLI::App app{"test"};
    app.require_subcommand(1);
    Result r;
    std::istringstream in(input);
    std::ostringstream out, err;
    AddPromotionCommands(app, r.exitCode, in, out, err);
    std::vector<const char*> argv = {"glimmer-tool"};
    // The pointers refer to the strings in args, which is held by value and so outlives the parse.
    for (const auto& a : args) argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        // Besides giving the code, exit prints its message or help text to the two string streams,
        // so it ends up in the result.
        r.exitCode = app.exit(e, out, err);
    }
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Builds a path but creates nothing. The two random numbers in the name keep test runs at the same
// time apart.
fs::path tempDir() {
    return fs::temp_directory_path() / ("glimmer-tool-test-" + std::to_string(std::random_device{}()) + std::to_string(std::random_device{}()));
}

// The JSON array that follows `"key":` in a printed object (flat arrays of strings only).
std::vector<std::string> stringArray(const std::string& json, const std::string& key) {
    std::vector<std::string> out;
    auto pos = json.find("\"" + key + "\":[");
    // A marker rather than an empty list, so that a missing key cannot pass for an empty array.
    if (pos == std::string::npos) return {"<missing>"};
    pos = json.find('[', pos) + 1;
    const auto end = json.find(']', pos);
    std::stringstream items(json.substr(pos, end - pos));
    // Cuts the quote at either end: an item of 6 characters, 0101 in its quotes, becomes substr(1,
    // 4). An empty array yields no items. A comma or closing bracket inside a string would break
    // the split, so this suits simple values like campaign numbers.
    for (std::string item; std::getline(items, item, ',');) out.push_back(item.substr(1, item.size() - 2));
    return out;
}

TEST(PromotionCommands, RandomPrintsDrawsAfterSeeding) {
    auto r = run({"random", "--seed", "0", "--count", "3"});
    EXPECT_EQ(r.exitCode, 0);
    // Fixed values pin the sequence itself; the comparison below would still pass if the generator
    // changed, as both sides use it.
    EXPECT_EQ(r.out, "1559595546\n1755192844\n1649316166\n");

    // The command seeds the generator again, so the draw taken here does not shift its result.
    // Without --count one value is printed.
    Random::RandomByNow(-42);
    const std::string expected = std::to_string(Random::nextInt()) + "\n";
    EXPECT_EQ(run({"random", "--seed", "-42"}).out, expected);
    EXPECT_NE(run({"random", "--seed", "x"}).exitCode, 0);
}

TEST(PromotionCommands, ProtectAndUnprotectRoundTripAnyText) {
    const std::string key = "zyxwvutsrqponmlkjihgfedcba9876543210zyxwvutsrqponmlkjihgfedcba9";
    // The explicit length keeps the zero byte, at which a plain literal would end. The last text
    // has 65535 bytes, the longest that protect accepts.
    for (const std::string& text : {std::string(""), std::string("<main/>\n"), std::string("caf\xC3\xA9\r\n\0x", 8), std::string(65535, 'a')}) {
        auto p = run({"protect"}, text);
        ASSERT_EQ(p.exitCode, 0);
        // Exactly the stored form: what `protect > MainCampaigns.xml` writes is read back by the app's strict rule.
        EXPECT_EQ(Blowfish::decrypt(p.out, platform::DeploymentSettings{}.key), text) << "default key";
        EXPECT_EQ(p.out.find('\n'), std::string::npos);
        EXPECT_EQ(run({"unprotect"}, p.out).out, text);

        auto pk = run({"protect", "--key", key}, text);
        // Shows that --key really changes the result, for the empty text too.
        EXPECT_NE(pk.out, p.out);
        auto u = run({"unprotect", "--key", key}, pk.out);
        EXPECT_EQ(u.exitCode, 0);
        EXPECT_EQ(u.out, text);
    }
}

TEST(PromotionCommands, ProtectionFailuresExitWithOne) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
    };
    // 65536 bytes is one over the limit that the round trip reaches. Empty input fails in
    // unprotect although an empty text can be protected, because the protected form of an empty
    // text is not itself empty.
    const std::vector<Case> cases = {
        {{"protect"}, std::string(65536, 'a')},
        {{"protect", "--key", "abc"}, "text"},
        {{"unprotect"}, "<?xml version=\"1.0\"?><main/>"},
        {{"unprotect"}, "ZNau3e7hjXg="}, // protected under another key
        {{"unprotect"}, ""},
    };
    for (const auto& c : cases) {
        auto r = run(c.args, c.input);
        EXPECT_EQ(r.exitCode, 1) << c.args[0] << " " << c.input.substr(0, 20);
        // A failed command prints nothing on its output, so a redirected file would hold no
        // partial text.
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
}

class StorageCommands : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalVarContainer::ResetForTests();
        GlobalAff::ResetForTests();
        // Just the name is set here. The folder appears when a test or the seed command creates
        // it, and remove_all accepts one that was never made.
        dir = tempDir();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(StorageCommands, SeedThenCampaignsListsTheSeedCampaignsWithAllAppsLast) {
    ASSERT_EQ(run({"seed", "--storage", dir.string()}).exitCode, 0);
    ASSERT_TRUE(fs::exists(dir / "PromotionNew" / "Self" / "MainCampaigns.xml"));

    auto r = run({"campaigns", "Self", "--storage", dir.string(), "--langs", "de"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto list = stringArray(r.out, "ToPromoteToDo");
    ASSERT_EQ(list.size(), 5u) << r.out;
    EXPECT_EQ(list.back(), "0000");
    // Seed priorities: 30, then two of 20 in either order, then 10.
    EXPECT_EQ(list[0], "0101");
    // Places 1 and 2 are left unchecked, since the two equal campaigns there are in random order.
    EXPECT_EQ(list[3], "0104");
    EXPECT_TRUE(stringArray(r.out, "ToDo").empty()) << "every seed campaign is complete";
    EXPECT_NE(r.out.find("\"LinkAddr\":\"market://details?id=com.glimmerfriends.bubblegarden&referrer=utm_source=glimmer\""), std::string::npos);
    EXPECT_NE(r.out.find("\"de\":\"Blasengarten\""), std::string::npos);
    EXPECT_EQ(r.out.find("\"fr\":"), std::string::npos) << "only the supported languages";

    // The rules of the seed apply to "Aff": its list is capped by them, and its campaigns parse as well.
    auto aff = run({"campaigns", "Aff", "--storage", dir.string()});
    EXPECT_EQ(stringArray(aff.out, "ToPromoteToDo").size(), 3u) << aff.out;
    // The name is rejected during the parse, before the command touches the folder.
    EXPECT_NE(run({"campaigns", "Other", "--storage", dir.string()}).exitCode, 0);
}

TEST_F(StorageCommands, CampaignsReadsProtectedFilesWithTheGivenKey) {
    const std::string key = "zyxwvutsrqponmlkjihgfedcba9876543210zyxwvutsrqponmlkjihgfedcba9";
    const fs::path ch = dir / "PromotionNew" / "AffBanner";
    fs::create_directories(ch / "0005");
    fs::create_directories(ch / "stale");
    {
        // The unnamed stream closes at the end of the statement, so the whole file is on disk
        // before a command reads it.
        std::ofstream(ch / "MainCampaigns.xml")
            << *Blowfish::encrypt("<main><Settings Num=\"0005\" Exp=\"0\" Prior=\"2\"><Link Link=\"x\"/></Settings></main>", key);
    }
    // Under the default key the file gives no document, so nothing is parsed: the queue stays
    // empty and a message is printed.
    auto wrong = run({"campaigns", "AffBanner", "--storage", dir.string()});
    EXPECT_TRUE(stringArray(wrong.out, "ToDo").empty()) << wrong.out;
    EXPECT_FALSE(wrong.err.empty());

    auto r = run({"campaigns", "AffBanner", "--storage", dir.string(), "--key", key});
    // The folder of 0005 exists but is empty, so the campaign goes to the download queue and not
    // to the promotion list.
    EXPECT_EQ(stringArray(r.out, "ToDo"), std::vector<std::string>{"0005"}) << r.out;
    EXPECT_NE(r.out.find("\"OriginalPriority\":[2]"), std::string::npos);
    EXPECT_FALSE(fs::exists(ch / "stale")) << "the background deletions have finished before the command returns";
}

TEST_F(StorageCommands, KeywordsPrintsTheLoadedList) {
    fs::create_directories(dir / "PromotionNew" / "Self");
    // Entries are joined by an underscore and each is a keyword, a hyphen and a count:
    // game-5_kids-3 gives game with 5 and kids with 3.
    std::ofstream(dir / "PromotionNew" / "Self" / "key.txt") << "game-5_kids-3";
    auto r = run({"keywords", "--storage", dir.string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "{\"UserKeywords\":\"game-5_kids-3\",\"UserKeywordsArr\":[{\"keyword\":\"game\",\"count\":5},{\"keyword\":\"kids\",\"count\":3}]}\n");
}

} // namespace
