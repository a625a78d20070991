/*
 * Tests DeploymentSettings through its two entrances, set for single values and loadIni for files
 * written into a TestRuntime's storage. The checks cover both the returned text and the fields,
 * since a refused value has to give a reason and also leave the field alone. Many messages are
 * compared word for word, so a change of wording in the readers, in set or in loadIni has to be
 * made here too.
 */
#include "platform/settings/DeploymentSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/testing/TestRuntime.h"

namespace platform {
namespace {

// Each problem names the file and line; the lines that cannot be used keep the defaults, the others apply.
TEST(DeploymentSettings, IniOverridesDefaultsAndReportsEveryLineItCannotUse) {
    testing::TestRuntime rt;
    const auto ini = rt.storage().inStorage("g.ini");
    rt.storage().writeText(ini, "# comment\n"
                                "[glimmer]\n"
                                "\n"
                                "MainDomain = http://127.0.0.1:8080\n"
                                "ServerPth = http://127.0.0.1:8081\n"
                                "just words\n"
                                "AdFillRate = 5\n"
                                "ConnectTimeoutMs = -3\r\n"
                                "ChildDirected = maybe\n"
                                "TotalTimeoutMs = 2500\n"
                                "; another comment\n"
                                "  AdSupported\t=   Off  \n"
                                "= 1\n");
    const DeploymentSettings defaults;
    DeploymentSettings s;
    const auto problems = s.loadIni(ini);
    const std::string at = ini.string() + ":";
    // In file order, the order in which loadIni collects problems.
    const std::vector<std::pair<int, std::string>> expected = {
        {5, "unknown setting \"ServerPth\" (did you mean ServerPath?)"},
        {6, "not a \"name = value\" line"},
        {7, "AdFillRate wants a number from 0 to 1, not \"5\""},
        {8, "ConnectTimeoutMs wants a whole number of 0 or more, not \"-3\""},
        {9, "ChildDirected wants yes or no (true/false, on/off, 1/0), not \"maybe\""},
        {13, "unknown setting \"\""},
    };
    // An ASSERT, because the loop below indexes `problems` up to the size of `expected` and would
    // run past the end of a shorter list.
    ASSERT_EQ(problems.size(), expected.size()) << ::testing::PrintToString(problems);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(problems[i], at + std::to_string(expected[i].first) + ": " + expected[i].second);
    EXPECT_EQ(s.mainDomain, "http://127.0.0.1:8080");
    EXPECT_EQ(s.serverPath, defaults.serverPath);
    EXPECT_EQ(s.testAds.fillRate, defaults.testAds.fillRate);
    EXPECT_EQ(s.connectTimeoutMs, defaults.connectTimeoutMs);
    EXPECT_FALSE(s.childDirected);
    EXPECT_EQ(s.totalTimeoutMs, 2500);
    EXPECT_FALSE(s.testAds.supported);
    // No line of the file names `key`, so it must come through untouched.
    EXPECT_EQ(s.key, defaults.key);
}

// A file that cannot be read, or one larger than any config, applies nothing; /dev/zero is read no further.
TEST(DeploymentSettings, AFileTooLargeOrUnreadableAppliesNothing) {
    testing::TestRuntime rt;
    const auto big = rt.storage().inStorage("big.ini");
    // The good first line would change mainDomain if any part of the file were applied. With its
    // 35 bytes the text is 35 over the limit.
    rt.storage().writeText(big, "MainDomain = http://127.0.0.1:8080\n" + std::string(DeploymentSettings::kMaxIniBytes, '#'));
    const auto fits = rt.storage().inStorage("fits.ini");
    // The setting line with its "\n" is 35 bytes and the "#" one more, so 36 + (65536 - 36) makes
    // exactly kMaxIniBytes, the largest size accepted. Changing the address means changing the 36.
    rt.storage().writeText(fits, "MainDomain = http://127.0.0.1:8080\n#" + std::string(DeploymentSettings::kMaxIniBytes - 36, '#'));
    const DeploymentSettings defaults;
    struct Case {
        std::filesystem::path file;
        std::string problem;
    } cases[] = {
        {big, big.string() + ": larger than 64 KiB; none of its settings are used"},
        {"/dev/zero", "/dev/zero: larger than 64 KiB; none of its settings are used"},
        {rt.storage().inStorage("missing.ini"), rt.storage().inStorage("missing.ini").string() + ": cannot be read; none of its settings are used"},
        {rt.storageDir(), rt.storageDir().string() + ": cannot be read; none of its settings are used"},
    };
    // Fresh settings for each case, so that a value applied from one file cannot show up in the
    // next.
    for (const auto& c : cases) {
        DeploymentSettings s;
        EXPECT_EQ(s.loadIni(c.file), std::vector<std::string>{c.problem});
        EXPECT_EQ(s.mainDomain, defaults.mainDomain) << c.file;
    }
    // The counterpart at the limit itself: no problems, and the setting before the long comment
    // line applies.
    DeploymentSettings s;
    EXPECT_EQ(s.loadIni(fits), std::vector<std::string>{});
    EXPECT_EQ(s.mainDomain, "http://127.0.0.1:8080");
}

TEST(DeploymentSettings, YesAndNoInTheUsualSpellings) {
    const DeploymentSettings defaults;
    EXPECT_FALSE(defaults.childDirected);
    EXPECT_TRUE(defaults.keepPicture);
    EXPECT_TRUE(defaults.parentalGate);
    EXPECT_TRUE(defaults.multiTouch);
    EXPECT_TRUE(defaults.pictureTools);
    // These are the names whose table entries use readFlag. The list is kept by hand, so a new
    // flag is covered only once it is added here.
    for (const char* name : {"ChildDirected", "KeepPicture", "ParentalGate", "MultiTouch", "PictureTools", "AdSupported", "AdInterstitialsSupported", "AdConsentRequired"}) {
        SCOPED_TRACE(name);
        DeploymentSettings s;
        for (const char* yes : {"true", "TRUE", "Yes", "yes", "on", "On", "1"}) {
            // Sets the opposite first, so each spelling is asked to change the flag. The loop
            // knows settings only by name and checks just the returned text; the fields are
            // checked further down.
            EXPECT_EQ(s.set(name, "no"), "");
            EXPECT_EQ(s.set(name, yes), "") << yes;
        }
        for (const char* no : {"false", "False", "No", "NO", "off", "0"}) {
            EXPECT_EQ(s.set(name, "yes"), "");
            EXPECT_EQ(s.set(name, no), "") << no;
        }
        // "y" and "t" show that abbreviations are not taken, "01" and "yes please" that the whole
        // value has to match. The empty value is refused here, though text settings accept it.
        for (const char* bad : {"", "maybe", "2", "y", "t", "yes please", "01"})
            EXPECT_EQ(s.set(name, bad), std::string(name) + " wants yes or no (true/false, on/off, 1/0), not \"" + bad + "\"");
    }
    DeploymentSettings s;
    // Moves the flag off its default of false; otherwise the refused "maybe" below could not be
    // told from a reset to the default.
    ASSERT_EQ(s.set("ChildDirected", "Yes"), "");
    EXPECT_TRUE(s.childDirected);
    EXPECT_NE(s.set("ChildDirected", "maybe"), "");
    EXPECT_TRUE(s.childDirected) << "a value that does not read keeps the setting";
    // This setting and the two after it default to true, so reading false proves that the value
    // was stored.
    ASSERT_EQ(s.set("KeepPicture", "off"), "");
    EXPECT_FALSE(s.keepPicture);
    ASSERT_EQ(s.set("ParentalGate", "0"), "");
    EXPECT_FALSE(s.parentalGate);
    ASSERT_EQ(s.set("MultiTouch", "false"), "");
    EXPECT_FALSE(s.multiTouch);
}

TEST(DeploymentSettings, NumbersInTheirRanges) {
    struct Case {
        const char* name;
        const char* value;
        bool accepted;
    } cases[] = {
        {"AdFillRate", "0.25", true},       {"AdFillRate", "0", true},        {"AdFillRate", "1", true},
        {"AdFillRate", "1.5", false},       {"AdFillRate", "-0.1", false},    {"AdFillRate", "nan", false},
        {"AdFillRate", "inf", false},       {"AdFillRate", "x", false},       {"AdFillRate", "", false},
        {"AdLatencyMs", "-1", true},        {"AdLatencyMs", "2500", true},    {"AdLatencyMs", "1.5", false},
        {"AdStartMs", "0", true},           {"AdStartMs", "-5", false},       {"AdBannerFailures", "3", true},
        {"AdBannerFailures", "3x", false},  {"AdBannerFailures", "-1", false}, {"AdInterstitialFailures", "2", true},
        {"AdShowFailures", "-2", false},    {"AdServicesResult", "2", true},  {"AdSeed", "4294967295", true},
        {"AdSeed", "4294967296", false},    {"AdSeed", "-1", false},          {"ConnectTimeoutMs", "+5000", true},
        {"ConnectTimeoutMs", "-3", false},  {"TotalTimeoutMs", "99999999999999999999", false},
        {"TotalTimeoutMs", "0", true},      {"BodyCapBytes", "1048576", true}, {"BodyCapBytes", "1e6", false},
    };
    // Among the cases, 4294967295 is the largest uint32_t and one more overflows, while the twenty
    // nines are too many for an int64_t. "1e6" is refused because whole numbers stop at the "e".
    // AdLatencyMs takes -1 where AdStartMs refuses -5, as only the latter has a lower bound of 0.
    for (const auto& c : cases) {
        DeploymentSettings s;
        const std::string problem = s.set(c.name, c.value);
        if (c.accepted) {
            EXPECT_EQ(problem, "") << c.name << " = " << c.value;
        } else {
            // rfind with position 0 can match only at the start, so this asks whether the message
            // begins with the name. What the setting wants is left unchecked, which lets one test
            // serve every reader in the table.
            EXPECT_EQ(problem.rfind(std::string(c.name) + " wants ", 0), 0u) << c.name << " = " << c.value << ": " << problem;
            EXPECT_NE(problem.find(std::string("not \"") + c.value + "\""), std::string::npos) << problem;
        }
    }
    DeploymentSettings s;
    ASSERT_EQ(s.set("AdFillRate", "0.25"), "");
    ASSERT_EQ(s.set("AdLatencyMs", "-1"), "");
    ASSERT_EQ(s.set("AdBannerFailures", "3"), "");
    ASSERT_EQ(s.set("ConnectTimeoutMs", "+5000"), "");
    // Refused after 0.25 was stored, so the next line shows that the earlier value stays, not the
    // default.
    EXPECT_NE(s.set("AdFillRate", "7"), "");
    EXPECT_EQ(s.testAds.fillRate, 0.25);
    EXPECT_EQ(s.testAds.latencyMs, -1);
    EXPECT_EQ(s.testAds.bannerFailures, 3);
    // The plus was dropped and the number kept.
    EXPECT_EQ(s.connectTimeoutMs, 5000);
}

} // namespace
} // namespace platform
