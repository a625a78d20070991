// Runs every fuzz target of the runtime briefly (see platform/testing/FuzzDriver.h).
#include <cstdint>
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/testing/FuzzDriver.h"
#include "platform/testing/MediaFixtures.h"

extern "C" {
int ScriptLine_fuzz_entry(const uint8_t*, size_t);
int Json_fuzz_entry(const uint8_t*, size_t);
int HtmlText_fuzz_entry(const uint8_t*, size_t);
int MediaFile_fuzz_entry(const uint8_t*, size_t);
}

using platform::testing::runFuzzTarget;

TEST(Fuzz, ScriptLine) {
    runFuzzTarget(ScriptLine_fuzz_entry,
                  {"wait 5000", "down 540.5 -12 # press", "tap ButLang_0\r", "wait 31536000000", "move 1e3 0x10", "shot a.png"}, 20000);
}

TEST(Fuzz, Json) { runFuzzTarget(Json_fuzz_entry, {"plain", "a\"b\\c\n\t\x01", "\xC3\xA9\xF0\x9F\x98\x80", "\xED\xA0\x80\xC0\xAF\xF4\x90"}, 20000); }

TEST(Fuzz, HtmlText) {
    runFuzzTarget(HtmlText_fuzz_entry,
                  {"<b>Bold</b> and <i>it</i>", "<font color=\"#FF8800\" size=\"+2\">x</font><br/><p>p</p>",
                   "<script>x</script>&amp;&lt;&#x1F600;", "<font size=\"99999999999999999999\">big</font>",
                   "a&#x8aaaaaaa;b&#xD800;&#0;&#4294967295&#x10FFFF;\xff"},
                  10000);
}

// Seeds of every accepted kind, made here: three pictures and three short videos.
TEST(Fuzz, MediaFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("glimmer-media-seeds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> seeds;
    for (const char* format : {"png", "jpg", "gif"}) {
        const auto f = dir / (std::string("seed.") + format);
        ASSERT_TRUE(platform::testing::writeTestImage(f, format, 24, 16, 0x3366CC)) << format;
        seeds.push_back(platform::testing::readFuzzSeed(f));
    }
    for (const char* format : {"mp4", "avi", "flv"}) {
        const auto f = dir / (std::string("seed.") + format);
        ASSERT_TRUE(platform::testing::writeTestVideo(f, format, 32, 24, 3, 10)) << format;
        seeds.push_back(platform::testing::readFuzzSeed(f));
    }
    std::filesystem::remove_all(dir);
    runFuzzTarget(MediaFile_fuzz_entry, seeds, 4000);
    // The target's input file goes with each input. Only this process's own name counts: other test programs
    // fuzz beside it, and a process id may begin with this one's digits.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() /
                                         ("glimmer-media-fuzz-" + std::to_string(::getpid()))));
}
