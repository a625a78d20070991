// The glimmer program run headless with a script, as tools and people run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

using glimmer_test::ProgramRun;

class HeadlessScript : public ::testing::Test {
protected:
    ProgramRun run(const std::string& script, const std::string& extra = "") {
        // A saved English choice: the language chooser closes at once.
        fs::create_directories(dir_.path() / "storage");
        if (!fs::exists(dir_.path() / "storage" / "lang.txt"))
            std::ofstream(dir_.path() / "storage" / "lang.txt") << "en,Droid Sans Fallback,true";
        const fs::path s = dir_.path() / "script.txt";
        std::ofstream(s) << script;
        return glimmer_test::RunGlimmer("--headless --storage " + (dir_.path() / "storage").string() + " --script " +
                                            s.string() + " --shots " + (dir_.path() / "shots").string() + " " + extra,
                                        dir_.path());
    }
    glimmer_test::TempDir dir_{"glimmer-e2e"};
};

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

} // namespace

TEST_F(HeadlessScript, MainScreenScreenshotTreeAndGlobals) {
    const ProgramRun r = run("wait 5000\nshot main.png\ntree\nglobals\n", "--screen 1080x1920 --dpi 480");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir_.path() / "shots" / "main.png"));
    EXPECT_EQ(count(r.out, "\"class\":\"ClassEffectIcon\""), 17);
    EXPECT_NE(r.out.find("{\"path\":\"\",\"name\":\"\",\"class\":\"Stage\""), std::string::npos);
    EXPECT_NE(r.out.find("\"path\":\"MainHolder/MainPlay/ButColors\",\"name\":\"ButColors\",\"class\":\"ClassColorPicker\",\"x\":18,\"y\":1542,\"width\":804,\"height\":120"), std::string::npos);
    EXPECT_NE(r.out.find("\"name\":\"music\",\"class\":\"ClassButSound\",\"x\":960,\"y\":1800,\"width\":120,\"height\":120,\"visible\":true,\"look\":1"), std::string::npos);
    EXPECT_NE(r.out.find("{\"GlobalVarContainer\":{"), std::string::npos);
    EXPECT_NE(r.out.find("\"ButtonSize\":120"), std::string::npos);
    EXPECT_EQ(r.out.find("\"key\""), std::string::npos); // the key text is never printed
}

TEST_F(HeadlessScript, ScriptErrorsStopWithTheLineNumber) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {{"wait 10\nfly 1 2\n", "line 2"}, {"wait 10\ntap NoSuchButton\n", "line 2"}, {"wait x\n", "line 1"},
                 {"shot ../escape.png\n", "line 1"}};
    for (const auto& c : cases) {
        const ProgramRun r = run(c.script);
        EXPECT_NE(r.status, 0) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir_.path() / "escape.png"));
}

TEST_F(HeadlessScript, SameScriptGivesTheSameTreeTwice) {
    // The preloader shows the shell 3050 ms in; the menu follows once the assets are loaded.
    const std::string script = "wait 6000\ntap ButColorsChange\nwait 100\ntree\n";
    const ProgramRun a = run(script);
    fs::remove_all(dir_.path() / "storage");
    const ProgramRun b = run(script);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    // The palette switch moved the palette to its second look.
    EXPECT_NE(a.out.find("\"name\":\"ButColors\",\"class\":\"ClassColorPicker\",\"x\":18,\"y\":1542,\"width\":804,"
                         "\"height\":120,\"visible\":true,\"look\":2"),
              std::string::npos);
}
