// The glimmer program run headless with a script, as tools and people run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

class HeadlessScript : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("glimmer-e2e-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    ProgramRun run(const std::string& script, const std::string& extra = "") {
        // A saved English choice: the language chooser closes at once.
        fs::create_directories(dir_ / "storage");
        if (!fs::exists(dir_ / "storage" / "lang.txt")) std::ofstream(dir_ / "storage" / "lang.txt") << "en,Droid Sans Fallback,true";
        const fs::path s = dir_ / "script.txt";
        std::ofstream(s) << script;
        // The program sits at the top of the build tree, one folder above this test program.
        const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "glimmer";
        const std::string cmd = bin.string() + " --headless --storage " + (dir_ / "storage").string() +
                                " --script " + s.string() + " --shots " + (dir_ / "shots").string() + " " + extra + " > " +
                                (dir_ / "out").string() + " 2> " + (dir_ / "err").string();
        ProgramRun r;
        const int rc = std::system(cmd.c_str());
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        std::stringstream o, e;
        o << std::ifstream(dir_ / "out").rdbuf();
        e << std::ifstream(dir_ / "err").rdbuf();
        r.out = o.str();
        r.err = e.str();
        return r;
    }
    fs::path dir_;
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
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "main.png"));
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
                 {"shot ../escape.png\n", "line 1"},
                 // Numbers are strict and bounded: these once hung, overflowed or waited for something else.
                 {"wait 9223372036854775807\n", "line 1"}, {"wait 100\nwait 9223372036854775807\n", "line 2"},
                 {"wait 31536000001\n", "line 1"}, {"wait 10 junk\n", "line 1"}, {"wait 1.5e3\n", "line 1"},
                 {"down 1e3 5\n", "line 1"}, {"down 10 20 30\n", "line 1"}, {"tree all\n", "line 1"}};
    for (const auto& c : cases) {
        const ProgramRun r = run(c.script);
        EXPECT_NE(r.status, 0) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "escape.png"));
}

TEST_F(HeadlessScript, SameScriptGivesTheSameTreeTwice) {
    // The preloader shows the shell 3050 ms in; the menu follows once the assets are loaded.
    const std::string script = "wait 6000\ntap ButColorsChange\nwait 100\ntree\n";
    const ProgramRun a = run(script);
    fs::remove_all(dir_ / "storage");
    const ProgramRun b = run(script);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    // The palette switch moved the palette to its second look.
    EXPECT_NE(a.out.find("\"name\":\"ButColors\",\"class\":\"ClassColorPicker\",\"x\":18,\"y\":1542,\"width\":804,"
                         "\"height\":120,\"visible\":true,\"look\":2"),
              std::string::npos);
}

TEST_F(HeadlessScript, StartRemovesTemporaryFilesThatKilledWritesLeftBehind) {
    const fs::path st = dir_ / "storage";
    fs::create_directories(st / "PromotionNew" / "Self" / "0101");
    std::ofstream(st / "times.txt") << "3";
    std::ofstream(st / "times.txt.tmp518232") << "4";
    std::ofstream(st / "PromotionNew" / "Self" / "0101" / "stats.txt.tmp9") << "1";
    std::ofstream(st / "PromotionNew" / "Self" / "0101" / "shot.tmp.png") << "a picture, not ours";
    const ProgramRun r = run("wait 10\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(st / "times.txt.tmp518232"));
    EXPECT_FALSE(fs::exists(st / "PromotionNew" / "Self" / "0101" / "stats.txt.tmp9"));
    EXPECT_TRUE(fs::exists(st / "PromotionNew" / "Self" / "0101" / "shot.tmp.png"));
}

TEST_F(HeadlessScript, GlobalsStayValidUtf8WhenAStateFileHoldsInvalidBytes) {
    fs::create_directories(dir_ / "storage");
    std::ofstream(dir_ / "storage" / "country.txt", std::ios::binary) << "d\xFF\xC3|de";
    const ProgramRun r = run("wait 4000\nglobals\n"); // the language chooser has read the country file
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"Country\":\"d\xEF\xBF\xBD\xEF\xBF\xBD\""), std::string::npos) << r.out;
}

TEST_F(HeadlessScript, TapOfAControlUnderAnOpenFormNamesTheFormOnTop) {
    // The first press opens the coloring book over the menu; the second can only reach the book.
    const ProgramRun r = run("wait 6000\ntap ButColoringPage\nwait 500\ntap ButColoringPage\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 4: ButColoringPage is covered by Gra (ClassColoringBookGra)"), std::string::npos) << r.err;
}
