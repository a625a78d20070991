#include "platform/storage/Storage.h"

#include <gtest/gtest.h>

#include "platform/testing/TestRuntime.h"

#include <unistd.h>

using namespace platform;

TEST(SafeJoin, RefusesNamesThatCouldLeaveTheFolder) {
    const fs::path base = "/data/PromotionNew/Self";
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {{"0001", true}, {"stats.txt", true}, {"", false}, {".", false}, {"..", false}, {"../x", false},
                 {"a/b", false}, {"/etc", false}, {"a\\b", false}, {std::string("a\0b", 3), false}, {"..x", true}};
    for (const auto& c : cases) {
        auto r = safeJoin(base, c.name);
        EXPECT_EQ(r.has_value(), c.ok) << c.name;
        if (r) {
            EXPECT_EQ(r->parent_path(), base);
        }
    }
}

TEST(Storage, WritesReplaceFilesWholeAndLeaveNoTemporaryFiles) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    const auto file = st.inStorage("rating.txt");
    EXPECT_FALSE(st.readText(file));
    ASSERT_TRUE(st.writeText(file, "3"));
    ASSERT_TRUE(st.writeText(file, "10000"));
    EXPECT_EQ(st.readText(file).value_or(""), "10000");
    EXPECT_EQ(st.list(st.storageDir()), std::vector<std::string>{"rating.txt"});
    ASSERT_TRUE(st.writeText(st.storageDir() / "a" / "b" / "c.txt", "deep"));
    EXPECT_TRUE(st.isDirectory(st.storageDir() / "a" / "b"));
}

TEST(Storage, FailedWritesReportFalseAndKeepTheOldFile) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    const auto dir = st.inStorage("ro");
    ASSERT_TRUE(st.writeText(dir / "f.txt", "old"));
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const bool wrote = st.writeText(dir / "f.txt", "new");
    fs::permissions(dir, fs::perms::owner_all);
    if (getuid() != 0) {
        EXPECT_FALSE(wrote); // root may write anywhere
    }
    if (!wrote) {
        EXPECT_EQ(st.readText(dir / "f.txt").value_or(""), "old");
    }
}

TEST(Storage, CopiesTreesAndDeletesInTheBackgroundReportingOnTheLoop) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    ASSERT_TRUE(st.writeText(st.inStorage("src/x/1.txt"), "1"));
    ASSERT_TRUE(st.copy(st.inStorage("src"), st.inStorage("dst")));
    EXPECT_EQ(st.readText(st.inStorage("dst/x/1.txt")).value_or(""), "1");
    bool done = false, ok = false;
    st.removeInBackground(st.inStorage("dst"), [&](bool r) {
        done = true;
        ok = r;
    });
    EXPECT_FALSE(done); // reported on the loop, never inside the call
    rt.settle();
    EXPECT_TRUE(done);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(st.exists(st.inStorage("dst")));
}

TEST(DeploymentSettings, IniOverridesDefaultsAndIgnoresUnknownOrBadLines) {
    platform::testing::TestRuntime rt;
    const auto ini = rt.storage().inStorage("g.ini");
    rt.storage().writeText(ini, "# comment\n[glimmer]\nMainDomain = http://127.0.0.1:8080\nNope = 1\nTotalTimeoutMs = abc\n");
    DeploymentSettings s;
    const auto before = s.totalTimeoutMs;
    ASSERT_TRUE(s.loadIni(ini));
    EXPECT_EQ(s.mainDomain, "http://127.0.0.1:8080");
    EXPECT_EQ(s.totalTimeoutMs, before);
    EXPECT_EQ(s.key.size(), 63u);
    EXPECT_FALSE(s.loadIni(rt.storage().inStorage("missing.ini")));
}

TEST(Storage, RenameMovesAWholeFolder) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    ASSERT_TRUE(st.writeText(st.inStorage("tree.partial/a/1.txt"), "1"));
    ASSERT_TRUE(st.rename(st.inStorage("tree.partial"), st.inStorage("tree")));
    EXPECT_EQ(st.readText(st.inStorage("tree/a/1.txt")).value_or(""), "1");
    EXPECT_FALSE(st.exists(st.inStorage("tree.partial")));
    EXPECT_FALSE(st.rename(st.inStorage("missing"), st.inStorage("x")));
}
