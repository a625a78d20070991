// The glimmer program run headless with a script, as tools and people run it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"

#include "platform/raster/Picture.h"

namespace fs = std::filesystem;

namespace {

using glimmer_test::ProgramRun;

// Starts the glimmer program as a process of its own with a written script, then judges it by exit
// status, standard output, standard error, files and screenshot pixels. The tests go through
// run(), which lays out storage, script and shots below one temporary folder. That folder belongs
// to a single test, but runs within a test share it, so a later run is a further start on what the
// earlier one stored unless the test removes the storage folder. The JSON that `tree` and
// `globals` print is searched as plain text, not parsed, so many checks depend on the order and
// spacing of its keys.
class HeadlessScript : public ::testing::Test {
protected:
    // Storage and shots stay between calls, while script.txt is overwritten by each one. `extra`
    // goes at the end of the command line, and `env` holds variable assignments such as "TZ=UTC"
    // for the started program.
    ProgramRun run(const std::string& script, const std::string& extra = "", const std::string& env = "") {
        // A saved English choice: the language chooser closes at once.
        fs::create_directories(dir_ / "storage");
        // Written only when absent, so a further start finds the file as the earlier one left it.
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // program starts; the script below relies on the same.
        if (!fs::exists(dir_ / "storage" / "lang.txt"))
            std::ofstream(dir_ / "storage" / "lang.txt") << "en,Droid Sans Fallback,true";
        const fs::path s = dir_ / "script.txt";
        std::ofstream(s) << script;
        return glimmer_test::RunGlimmer("--headless --storage " + (dir_ / "storage").string() + " --script " + s.string() +
                                            " --shots " + (dir_ / "shots").string() + " " + extra,
                                        dir_, env);
    }
    // Must stay above dir_: members are initialized in the order of their declaration, and dir_
    // takes its value from tmp_.
    glimmer_test::TempDir tmp_{"glimmer-e2e"};
    fs::path dir_ = tmp_.path();
};

// Counts overlapping matches too, because the search goes on one character after the last hit:
// "aa" is found twice in "aaa".
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

} // namespace

TEST_F(HeadlessScript, MainScreenScreenshotTreeAndGlobals) {
    // Size and density are fixed here because the positions and sizes expected below hold for this
    // layout only.
    const ProgramRun r = run("wait 5000\nshot main.png\ntree\nglobals\n", "--screen 1080x1920 --dpi 480");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "main.png"));
    EXPECT_EQ(count(r.out, "\"class\":\"ClassEffectIcon\""), 17);
    EXPECT_NE(r.out.find("{\"path\":\"\",\"name\":\"\",\"class\":\"Stage\""), std::string::npos);
    // One unbroken piece of text from path to height, so it also pins the order in which `tree`
    // prints these keys.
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
    // "../escape.png" is relative to the shots folder, so a shot that got out of it would land
    // here, directly in dir_.
    EXPECT_FALSE(fs::exists(dir_ / "escape.png"));
}

TEST_F(HeadlessScript, SameScriptGivesTheSameTreeTwice) {
    // The preloader shows the shell 3050 ms in; the menu follows once the assets are loaded.
    const std::string script = "wait 6000\ntap ButColorsChange\nwait 100\ntree\n";
    const ProgramRun a = run(script);
    // Without this the second run would be a second start, with whatever the first one stored.
    // run() makes the folder and the language choice again.
    fs::remove_all(dir_ / "storage");
    const ProgramRun b = run(script);
    ASSERT_EQ(a.status, 0) << a.err;
    // Compared byte for byte, so anything in the tree that depended on real time or chance would
    // show here.
    EXPECT_EQ(a.out, b.out);
    // The palette switch moved the palette to its second look.
    EXPECT_NE(a.out.find("\"name\":\"ButColors\",\"class\":\"ClassColorPicker\",\"x\":18,\"y\":1542,\"width\":804,"
                         "\"height\":120,\"visible\":true,\"look\":2"),
              std::string::npos);
}

namespace {
std::shared_ptr<platform::Picture> readPng(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The stream iterators take each byte as it is, whitespace included. The extra parentheses
    // around the first argument keep the line from being read as a function declaration. A file
    // that cannot be opened gives an empty vector, and callers check the returned pointer before
    // using it.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return platform::Picture::decodePng(bytes);
}

// A number among the globals printed by `globals`.
double globalNumber(const std::string& globals, const std::string& name) {
    // The closing quote and the colon are part of the search, so a longer name with the same
    // beginning does not match. The number starts after the name, two quotes and a colon: for
    // "ButtonSize", 10 + 3 = 13 characters on. std::stod stops at the first character that is no
    // part of a number. A missing name gives -1.
    const auto at = globals.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::stod(globals.substr(at + name.size() + 3));
}
} // namespace

TEST_F(HeadlessScript, SavedPictureIsTheCanvasOfAShotTakenAtTheSameMoment) {
    // A stroke, then a coloring page with a fill, so that every canvas layer has something to show.
    const std::string script = "wait 5000\ndown 200 600\nmove 400 800\nmove 600 1000\nup 600 1000\nwait 300\n"
                               "shot drawing.png\nsave drawing-canvas.png\nwait 2000\ntap ButColoringPage\nwait 200\ntap Book3\n"
                               "wait 500\ntap ButColors\ndown 540 900\nup 540 900\nwait 200\nshot page.png\n"
                               "save page-canvas.png\nglobals\n";
    // Each shot stands directly before its save with no wait between, so both show the same
    // moment. The waits between the first save and the second shot add up to 2000 + 200 + 500 +
    // 200 = 2900 ms, which leaves the first save's flash and photo time to disappear.
    const ProgramRun r = run(script, "--screen 720x1280 --dpi 320");
    ASSERT_EQ(r.status, 0) << r.err;
    // The canvas is the draw area, from StartYOfGame down, DrawAreaHeight high (whole pixels around it).
    const double startY = globalNumber(r.out, "StartYOfGame"), areaHeight = globalNumber(r.out, "DrawAreaHeight");
    // Rounded outwards so that partly covered pixel rows count. With a start of 195 and a height
    // of 816.34, the top is 195, the bottom is 1011.34 rounded up to 1012, and the picture is 817
    // rows high.
    const int top = static_cast<int>(std::floor(startY));
    const int height = static_cast<int>(std::ceil(startY + areaHeight)) - top;
    // Also catches a missing StartYOfGame, which globalNumber gives as -1.
    ASSERT_GT(top, 0);
    for (const char* name : {"drawing", "page"}) {
        SCOPED_TRACE(name);
        auto shot = readPng(dir_ / "shots" / (std::string(name) + ".png"));
        auto canvas = readPng(dir_ / "shots" / (std::string(name) + "-canvas.png"));
        ASSERT_TRUE(shot && canvas);
        ASSERT_EQ(canvas->width(), 720);
        // Size mismatches end the test here, because the loop below takes its bounds from the
        // canvas picture and reads the shot at the same columns, `top` rows further down.
        ASSERT_EQ(canvas->height(), height);
        int differing = 0;
        for (int y = 0; y < canvas->height(); ++y)
            for (int x = 0; x < canvas->width(); ++x)
                differing += canvas->getPixel32(x, y) != shot->getPixel32(x, y + top);
        EXPECT_EQ(differing, 0);
    }
}

// The save shows itself in the picture, without a word: a white flash over the canvas, then the picture framed like
// a photo in the canvas's lower right corner, then nothing; the file holds none of it.
TEST_F(HeadlessScript, SaveFlashesAndShrinksThePictureIntoACornerButTheFileHasNeither) {
    // Both sizes run on one storage folder, so the second is a second start. A further size would
    // need the folder removed first, since a third start brings up the rating prompt.
    for (const char* screen : {"720x1280 --dpi 320", "1080x1920 --dpi 480"}) {
        SCOPED_TRACE(screen);
        // Counted from the save, the shots are taken at 0 ms (before), 40 ms (flash), 900 ms
        // (corner) and 2900 ms (after).
        const ProgramRun r = run("wait 5000\nshot before.png\nsave saved.png\nwait 40\nshot flash.png\nwait 860\n"
                                 "shot corner.png\nwait 2000\nshot after.png\nglobals\n",
                                 std::string("--screen ") + screen);
        ASSERT_EQ(r.status, 0) << r.err;
        const double top = std::floor(globalNumber(r.out, "StartYOfGame")), height = globalNumber(r.out, "DrawAreaHeight");
        auto before = readPng(dir_ / "shots" / "before.png"), saved = readPng(dir_ / "shots" / "saved.png");
        auto flash = readPng(dir_ / "shots" / "flash.png"), corner = readPng(dir_ / "shots" / "corner.png");
        auto after = readPng(dir_ / "shots" / "after.png");
        ASSERT_TRUE(before && saved && flash && corner && after);
        const int W = before->width();
        // Mean of red, green and blue, with alpha left out: 0xFF2A9DFF gives (42 + 157 + 255) / 3
        // = 151.
        auto bright = [](uint32_t p) { return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3; };
        // Inside the photo's white frame in the corner, and a place of the canvas that the photo never reaches.
        const int frameX = static_cast<int>(W * 0.65) - 1, frameY = static_cast<int>(top + height * 0.85);
        const int freeX = W / 4, freeY = static_cast<int>(top + height / 3);
        // The place has to be dark beforehand, or the bright frame expected there later would
        // prove nothing.
        EXPECT_LT(bright(before->getPixel32(frameX, frameY)), 60);
        EXPECT_GT(bright(flash->getPixel32(freeX, freeY)), 180) << "the flash";
        EXPECT_GT(bright(corner->getPixel32(frameX, frameY)), 230) << "the photo's frame in the corner";
        EXPECT_EQ(corner->getPixel32(freeX, freeY), before->getPixel32(freeX, freeY)) << "the flash is over";
        EXPECT_EQ(after->getPixel32(frameX, frameY), before->getPixel32(frameX, frameY)) << "the photo is gone";
        int differing = 0;
        for (int y = 0; y < saved->height(); ++y)
            for (int x = 0; x < saved->width(); ++x)
                differing += saved->getPixel32(x, y) != before->getPixel32(x, y + static_cast<int>(top));
        EXPECT_EQ(differing, 0) << "the file is the canvas as it was, without the feedback";
        EXPECT_EQ(r.out.find("SaveFeedback"), std::string::npos);
    }
}

TEST_F(HeadlessScript, SaveWithoutAFileGoesToThePicturesFolderByDateAndTime) {
    const fs::path home = dir_ / "home";
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // An empty XDG_CONFIG_HOME counts as unset, so the settings are looked up in .config below
    // this HOME and not in those of whoever runs the test. TZ=UTC keeps the time in the file name
    // independent of the machine.
    const std::string env = "HOME=" + home.string() + " XDG_CONFIG_HOME= TZ=UTC";
    const ProgramRun r = run("wait 5000\nsave\nsave\n", "", env);
    ASSERT_EQ(r.status, 0) << r.err;
    // The virtual clock starts on 1 January 2026; two saves in one second keep both pictures.
    EXPECT_TRUE(fs::exists(home / "Bilder" / "Glimmer" / "Glimmer 2026-01-01 00-00-05.png"));
    EXPECT_TRUE(fs::exists(home / "Bilder" / "Glimmer" / "Glimmer 2026-01-01 00-00-05 (2).png"));

    // No pictures folder configured: the storage folder.
    fs::remove(home / ".config" / "user-dirs.dirs");
    // The virtual clock begins anew with each run, so this save gets the same 00-00-05 in its name
    // after its own 5000 ms.
    const ProgramRun s = run("wait 5000\nsave\n", "", env);
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_TRUE(fs::exists(dir_ / "storage" / "Glimmer 2026-01-01 00-00-05.png"));
}

TEST_F(HeadlessScript, APicturesFolderThatCannotBeWrittenLeavesNothingAndTheAppRunsOn) {
    struct Case {
        const char* what;
        const char* blocker; // a plain file where a folder would have to be
    } cases[] = {{"the pictures folder is a file", "Pictures"}, {"its Glimmer folder is a file", "Pictures/Glimmer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // `c` refers into the array, so the pointer difference is its index: home-0 and home-1.
        // Separate homes keep one case's blocking file out of the other.
        const fs::path home = dir_ / ("home-" + std::to_string(&c - cases));
        // For "Pictures" this makes only the home folder; for "Pictures/Glimmer" it makes Pictures
        // as well, so that the blocker can be put inside it.
        fs::create_directories((home / c.blocker).parent_path());
        fs::create_directories(home / ".config");
        std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
        std::ofstream(home / c.blocker) << "not a folder";
        const ProgramRun r = run("wait 5000\nsave\nwait 100\ntree\n", "",
                                 "HOME=" + home.string() + " XDG_CONFIG_HOME=");
        EXPECT_EQ(r.status, 1) << "the failure is not reported as success";
        EXPECT_NE(r.err.find("line 2: the picture was not saved"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("\"class\":\"Stage\""), std::string::npos) << "the commands after the failed save still ran";
        int left = 0;
        // The iterator throws when given a plain file, hence the check. In the first case Pictures
        // is itself the blocker and the count stays 0; in the second the blocker is the 1, and a
        // half-written picture would make it 2.
        if (fs::is_directory(home / "Pictures"))
            for (const auto& e : fs::recursive_directory_iterator(home / "Pictures")) left += e.is_regular_file();
        EXPECT_EQ(left, fs::is_directory(home / "Pictures") ? 1 : 0) << "only the blocking file is there";
        EXPECT_TRUE(fs::is_regular_file(home / c.blocker));
        // A failed write is not redirected to storage; that folder is used when no pictures folder
        // is configured.
        for (const auto& e : fs::directory_iterator(dir_ / "storage")) EXPECT_NE(e.path().extension(), ".png");
    }
}

TEST_F(HeadlessScript, BackClosesTheOpenFormAndOnTheMainScreenOpensTheLeaveCard) {
    const ProgramRun r = run("wait 5000\ntap ButColoringPage\nwait 200\ntree\nback\nwait 100\ntree\nback\nwait 100\ntree\n"
                             "tap ButStay\nwait 100\ntree\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(count(r.out, "\"class\":\"Stage\""), 4) << "back never ends the run";
    std::vector<std::string> trees;
    // Cuts the output into one piece per `tree` command. Each piece runs from one root entry to
    // just before the next, and the search starts at `at` + 1 so that it does not find the current
    // root again. Text ahead of the first root would become a piece of its own and fail the size
    // check below.
    for (size_t at = 0, next; at != std::string::npos; at = next) {
        next = r.out.find("{\"path\":\"\",\"name\":\"\",\"class\":\"Stage\"", at + 1);
        trees.push_back(r.out.substr(at, next == std::string::npos ? std::string::npos : next - at));
    }
    ASSERT_EQ(trees.size(), 4u);
    EXPECT_NE(trees[0].find("\"class\":\"ClassColoringBookForm\""), std::string::npos);
    EXPECT_EQ(trees[1].find("\"class\":\"ClassColoringBookForm\""), std::string::npos) << "closed by back";
    EXPECT_EQ(trees[1].find("ClassLeaveCard"), std::string::npos);
    for (const char* name : {"\"name\":\"ClassLeaveCard\"", "\"name\":\"ButStay\"", "\"name\":\"ButLeave\"", "\"name\":\"LeaveRing\""})
        EXPECT_NE(trees[2].find(name), std::string::npos) << name << " on the main screen's back";
    EXPECT_EQ(trees[3].find("ClassLeaveCard"), std::string::npos) << "stay closed the card";
}

// A grown-up leaves by holding the card's leave button for 2 s: the run ends there, as the app ends.
TEST_F(HeadlessScript, AHeldLeaveEndsTheRunAndAShortPressClosesTheCard) {
    const ProgramRun probe = run("wait 5000\nback\nwait 100\ntree\n");
    ASSERT_EQ(probe.status, 0) << probe.err;
    const auto at = probe.out.find("\"name\":\"ButLeave\"");
    ASSERT_NE(at, std::string::npos) << probe.out;
    // Reads the first number after `key` that follows the button's name. This works because an
    // entry prints its name ahead of its position and size.
    auto number = [&](const char* key) { return std::stod(probe.out.substr(probe.out.find(key, at) + std::string(key).size())); };
    // The middle of the button, taken from the printed layout: an x of 300 and a width of 120
    // would give 360.
    const double x = number("\"x\":") + number("\"width\":") / 2, y = number("\"y\":") + number("\"height\":") / 2;
    // std::to_string writes a double with plain decimals, such as 360.000000, and not with an
    // exponent, which the script reader refuses.
    const std::string press = "down " + std::to_string(x) + " " + std::to_string(y) + "\n";
    const std::string release = "up " + std::to_string(x) + " " + std::to_string(y) + "\n";

    // Each run starts afresh: a third start on the same storage would bring the rating prompt over the screen.
    fs::remove_all(dir_ / "storage");
    const ProgramRun shortPress = run("wait 5000\nback\nwait 100\n" + press + "wait 1200\n" + release + "wait 100\ntree\n");
    ASSERT_EQ(shortPress.status, 0) << shortPress.err;
    EXPECT_NE(shortPress.out.find("\"class\":\"Stage\""), std::string::npos);
    EXPECT_EQ(shortPress.out.find("ClassLeaveCard"), std::string::npos) << "a shorter press closes the card";

    fs::remove_all(dir_ / "storage");
    // A stroke first: the next start after the leave shows it again.
    const ProgramRun held = run("wait 5000\ndown 200 600\nmove 400 800\nup 400 800\nwait 300\nback\nwait 100\n" + press +
                                "wait 2000\n" + release + "tree\n");
    EXPECT_EQ(held.status, 0) << held.err;
    // The ninth command is "wait 2000", so the run ends during the hold itself; the release and
    // the `tree` after it are not reached.
    EXPECT_NE(held.err.find("line 9: the app was left; the run ends"), std::string::npos) << held.err;
    EXPECT_EQ(held.out.find("\"class\":\"Stage\""), std::string::npos) << "nothing ran after the leave";
    // Storage is deliberately not removed before this run: it must find the picture that the held
    // leave wrote.
    const ProgramRun next = run("wait 5000\ntree\n");
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_GT(count(next.out, "\"class\":\"ClassElement\""), 0) << "the picture was kept on leaving";
}

// The finger that pressed leave slides off it and rests far away: the ring does not go on filling, the app stays.
TEST_F(HeadlessScript, ALeavePressThatSlidOffNeverLeaves) {
    // There is no "up" in this script. The finger stays down for the last 2100 ms, longer than the
    // 2 s hold, so only its having left the button can keep the app running.
    const ProgramRun r = run("wait 6000\nback\nwait 200\ndown 540 1289\nmove 540 600\nmove 100 200\nwait 2100\ntree\n",
                             "--screen 1080x1920 --dpi 480");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("the app was left"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"name\":\"ClassLeaveCard\""), std::string::npos) << "the card waits for an answer";
    const size_t ring = r.out.find("\"name\":\"LeaveRing\"");
    ASSERT_NE(ring, std::string::npos);
    // Fifteen characters are exactly `"visible":false`; with true the piece would end in a comma
    // and differ.
    EXPECT_EQ(r.out.substr(r.out.find("\"visible\":", ring), 15), "\"visible\":false") << "the ring emptied";
}

TEST_F(HeadlessScript, MuteStartsWithTheMusicOffAndTheMusicButtonSwitchesItOn) {
    const ProgramRun r = run("wait 8000\ntree\nglobals\ntap music\nwait 100\ntree\nglobals\n", "--mute");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.out, "\"name\":\"music\",\"class\":\"ClassButSound\""), 2);
    const auto firstMusic = r.out.find("\"name\":\"music\"");
    const auto secondMusic = r.out.find("\"name\":\"music\"", firstMusic + 1);
    EXPECT_NE(r.out.find("\"look\":2", firstMusic), std::string::npos);
    // Comparing with the end of the line ties the value to this button's entry, since a later
    // entry may have a look of 2 as well. If nothing is found, npos is the largest value and the
    // comparison fails.
    EXPECT_LT(r.out.find("\"look\":2", firstMusic), r.out.find("\n", firstMusic)) << "muted at start";
    EXPECT_LT(r.out.find("\"look\":1", secondMusic), r.out.find("\n", secondMusic)) << "switched on by the button";
    const auto firstGlobals = r.out.find("{\"GlobalVarContainer\"");
    EXPECT_NE(r.out.find("\"MuteMusicForce\":true", firstGlobals), std::string::npos);
    EXPECT_NE(r.out.find("\"MuteMusicForce\":false", r.out.find("{\"GlobalVarContainer\"", firstGlobals + 1)),
              std::string::npos);
}

TEST_F(HeadlessScript, StartRemovesTemporaryFilesThatKilledWritesLeftBehind) {
    const fs::path st = dir_ / "storage";
    fs::create_directories(st / "PromotionNew" / "Self" / "0101");
    std::ofstream(st / "times.txt") << "3";
    // Leftovers end in ".tmp" and digits, here at the top of the storage and three folders down.
    // "shot.tmp.png" has .tmp in the middle and must survive, and so limits how broadly names may
    // be matched.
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
    // 0xFF cannot occur in UTF-8, and 0xC3 opens a two-byte character that the "|" does not
    // complete. Each becomes its own replacement character, the bytes EF BF BD, so two are
    // expected after the "d".
    std::ofstream(dir_ / "storage" / "country.txt", std::ios::binary) << "d\xFF\xC3|de";
    const ProgramRun r = run("wait 4000\nglobals\n"); // the language chooser has read the country file
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"Country\":\"d\xEF\xBF\xBD\xEF\xBF\xBD\""), std::string::npos) << r.out;
}

TEST_F(HeadlessScript, TapOfAControlUnderAnOpenFormNamesTheFormOnTop) {
    // The first press opens the coloring book over the menu; the second can only reach the book.
    const ProgramRun r = run("wait 6000\ntap ButColoringPage\nwait 500\ntap ButColoringPage\n");
    // A tap that cannot reach its target ends with 2, unlike a failed save, which lets the script
    // go on and ends with 1.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 4: ButColoringPage is covered by Gra (ClassColoringBookGra)"), std::string::npos) << r.err;
}

// A config file's mistakes are named with file and line on stderr, and the app starts with the defaults for them;
// a file that is no config at all applies nothing, and a storage folder that is a file stops the start.
TEST_F(HeadlessScript, ConfigProblemsAreReportedWithTheirLineAndTheAppStarts) {
    const fs::path ini = dir_ / "typo.ini";
    std::ofstream(ini) << "# the ad network\nChildDirected = Yes\nServerPth = http://127.0.0.1:9\nAdFillRate = 5\n\n"
                          "ConnectTimeoutMs = -1\nMainDomain\n";
    const ProgramRun r = run("wait 10\nglobals\n", "--config " + ini.string());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string line : {":3: unknown setting \"ServerPth\" (did you mean ServerPath?)", ":4: AdFillRate wants a number from 0 to 1",
                                   ":6: ConnectTimeoutMs wants a whole number of 0 or more", ":7: not a \"name = value\" line"})
        EXPECT_NE(r.err.find("glimmer: " + ini.string() + line), std::string::npos) << line << "\n" << r.err;
    // Exactly the four faulty lines are reported, so "Yes" with a capital letter passed without
    // complaint.
    EXPECT_EQ(count(r.err, ini.string()), 4) << r.err;
    EXPECT_NE(r.out.find("\"ChildDirected\":true"), std::string::npos);
    EXPECT_EQ(r.out.find("127.0.0.1:9"), std::string::npos);

    // This device yields zeros without end, so the run can finish only if reading stops at the
    // size limit.
    const ProgramRun zero = run("wait 10\n", "--config /dev/zero");
    ASSERT_EQ(zero.status, 0) << zero.err;
    EXPECT_NE(zero.err.find("glimmer: /dev/zero: larger than 64 KiB; none of its settings are used"), std::string::npos) << zero.err;

    std::ofstream(dir_ / "not-a-folder") << "x";
    // Called directly because run() would use its own storage folder. The script is the one that
    // the run before left in script.txt.
    const ProgramRun file = glimmer_test::RunGlimmer("--headless --storage " + (dir_ / "not-a-folder").string() + " --script " +
                                                         (dir_ / "script.txt").string(),
                                                     dir_);
    EXPECT_NE(file.status, 0);
    EXPECT_NE(file.err.find("--storage: " + (dir_ / "not-a-folder").string() + " is a file, not a folder"), std::string::npos) << file.err;
    EXPECT_EQ(glimmer_test::ReadFile(dir_ / "not-a-folder"), "x");
}
