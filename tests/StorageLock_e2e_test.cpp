// One app per storage folder: a start on a folder that another app holds says so in one line, exits non-zero and
// touches nothing in it; temporary files of unfinished writes are cleared only by the app that holds the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/storage/StorageLock.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Every entry of a folder with its content and time of change: what "touches nothing" compares.
std::map<std::string, std::string> everything(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        out[rel] = std::to_string(e.last_write_time().time_since_epoch().count()) +
                   (e.is_regular_file() ? " " + glimmer_test::ReadFile(e.path()) : "");
    }
    return out;
}

} // namespace

TEST(OneAppPerStorageFolder, ASecondStartTouchesNothingAndFailsWithOneLine) {
    glimmer_test::TempDir tmp("glimmer-lock-e2e");
    const fs::path storage = tmp.path() / "storage";
    fs::create_directories(storage / "PromotionNew" / "Self");
    std::ofstream(storage / "lang.txt") << "en,Droid Sans Fallback,true";
    std::ofstream(storage / "times.txt") << "4";
    // The write in flight of the app that holds the folder.
    std::ofstream(storage / "PromotionNew" / "Self" / "title.xml.tmp48213") << "half";
    std::ofstream(tmp.path() / "script.txt") << "wait 5000\ntree\n";
    const std::string args = "--headless --storage " + storage.string() + " --script " + (tmp.path() / "script.txt").string();
    {
        platform::StorageLock first(storage); // the first app, as far as the folder can tell
        ASSERT_EQ(first.state(), platform::StorageLock::State::Held);
        const auto before = everything(storage);
        const auto second = glimmer_test::RunGlimmer(args, tmp.path() / "second");
        EXPECT_NE(second.status, 0);
        EXPECT_TRUE(second.out.empty()) << second.out;
        EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
        EXPECT_NE(second.err.find("another Glimmer is running on the storage folder " + storage.string()), std::string::npos)
            << second.err;
        EXPECT_EQ(everything(storage), before);
    }
    // Once the folder is free, the next start holds it and clears what an unfinished write left.
    const auto next = glimmer_test::RunGlimmer(args, tmp.path() / "next");
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.out.find("\"class\":\"Stage\""), std::string::npos);
    EXPECT_FALSE(fs::exists(storage / "PromotionNew" / "Self" / "title.xml.tmp48213"));
    EXPECT_EQ(glimmer_test::ReadFile(storage / "times.txt"), "5");
}
