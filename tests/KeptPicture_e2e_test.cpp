// The kept picture across starts of the app's own process: what a child drew and colored is there again at the next
// start, element for element and pixel for pixel; a cleared page stays cleared; with KeepPicture off nothing is
// kept; a damaged or foreign file gives the blank canvas and one line on standard error. In the process itself:
// kept elements go through the matrix's cell limits, and writes are coalesced.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/GlobalVarContainer.h"
#include "drawing/ClassElement.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "drawing/KeptPicture.h"
#include "drawing/PictureKeeper.h"
#include "platform/display/Stage.h"
#include "startup/main.h"
#include "tests/support/AppHarness.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;
using glimmer_test::ProgramRun;
using glimmer_test::ReadFile;

namespace {

using GV = GlobalVarContainer;

std::optional<PictureModel> readKept(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    return KeptPicture::Decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

struct Screen {
    int width, height;
    double drawAreaHeight; // of the layout at that size; the draw area starts 195 pixels down at both
};

// Two starts of the app on one storage folder, at one screen size. Script points are given on a 1080 x 1920 screen
// and moved to the same place of the draw area of the one under test.
class KeptPictureRuns : public ::testing::TestWithParam<Screen> {
protected:
    KeptPictureRuns() {
        fs::create_directories(storage());
        std::ofstream(storage() / "lang.txt") << "en,Droid Sans Fallback,true";
        std::ofstream(storage() / "rating.txt") << "10000"; // no rating prompt in the way
    }
    int W() const { return GetParam().width; }
    int H() const { return GetParam().height; }
    std::string at(double x, double y) const {
        return std::to_string(std::lround(x * W() / 1080)) + " " +
               std::to_string(std::lround(195 + (y - 195) * GetParam().drawAreaHeight / 1320.06));
    }
    // Runs `script` (one command a line), shots in shots/.
    ProgramRun run(const std::string& script, const std::string& extra = "") { return runAt(GetParam(), script, extra); }
    ProgramRun runAt(const Screen& screen, const std::string& script, const std::string& extra = "") {
        const fs::path file = dir_.path() / ("script" + std::to_string(++runs_) + ".txt");
        std::ofstream(file) << script;
        const std::string dpi = screen.width == 720 ? " --dpi 320" : "";
        return glimmer_test::RunGlimmer("--headless --screen " + std::to_string(screen.width) + "x" + std::to_string(screen.height) + dpi +
                                            " --storage " + storage().string() + " --shots " + shots().string() +
                                            " --script " + file.string() + " " + extra,
                                        dir_.path());
    }
    // A dog page from the chooser with three areas filled, then two strokes over it; the elements animate a while,
    // then the app goes to the background (which stops them where they are) and the canvas is saved.
    std::string drawAndColor(const std::string& ending) const {
        std::ostringstream s;
        s << "wait 6000\ntap ButColors\ntap ButColoringPage\nwait 100\ntap Book3\nwait 100\n";
        for (auto [x, y] : {std::pair{280, 795}, {540, 595}, {460, 935}}) s << "down " << at(x, y) << "\nup " << at(x, y) << "\n";
        s << "tap EffectIcon4\ndown " << at(100, 500) << "\nmove " << at(500, 700) << "\nmove " << at(900, 800) << "\nup "
          << at(900, 800) << "\nwait 700\n";
        s << "tap EffectIcon14\ndown " << at(80, 1250) << "\nmove " << at(950, 1400) << "\nup " << at(950, 1400) << "\n";
        s << "wait 1500\n" << ending;
        return s.str();
    }
    // The brush elements of a `tree` listing: place and size, in drawing order.
    static std::vector<std::string> elements(const std::string& tree) {
        std::vector<std::string> out;
        std::istringstream in(tree);
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"class\":\"ClassElement\"") == std::string::npos) continue;
            // "x", "y", "width" and "height" follow each other.
            const size_t from = line.find("\"x\":"), to = line.find(",\"visible\"");
            if (from != std::string::npos && to != std::string::npos && to > from) out.push_back(line.substr(from, to - from));
        }
        return out;
    }
    // Pixels of the palette's blue in a shot: how much of the dog is filled.
    int64_t blueIn(const std::string& name) {
        const auto pic = shot(name);
        int64_t blue = 0;
        if (pic)
            for (int y = 0; y < pic->height(); ++y)
                for (int x = 0; x < pic->width(); ++x) blue += pic->getPixel32(x, y) == 0xFF2A9DFF;
        return blue;
    }
    std::shared_ptr<platform::Picture> shot(const std::string& name) {
        const std::string bytes = ReadFile(shots() / name);
        return platform::Picture::decodePng(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    // Pixels that differ by more than `tolerance` in a channel.
    static int64_t differing(const platform::Picture& a, const platform::Picture& b, int tolerance) {
        if (a.width() != b.width() || a.height() != b.height()) return -1;
        int64_t n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
                for (int c = 0; c < 32; c += 8)
                    if (std::abs(int((p >> c) & 0xFF) - int((q >> c) & 0xFF)) > tolerance) {
                        ++n;
                        break;
                    }
            }
        return n;
    }
    fs::path storage() const { return dir_.path() / "storage"; }
    fs::path shots() const { return dir_.path() / "shots"; }
    fs::path kept() const { return storage() / PictureKeeper::kFileName; }

    glimmer_test::TempDir dir_{"glimmer-kept"};
    int runs_ = 0;
};

// The second start stops the elements before they are back (the app is in the background from 3.1 s, before the
// brushes are loaded), so they show the frames they were kept at, as the first start's picture did.
const char* kRestartStill = "wait 3100\ndeactivate\nwait 1500\nsave after.png\ntree\n";

TEST_P(KeptPictureRuns, ThePictureIsThereAgainAtTheNextStart) {
    const ProgramRun first = run(drawAndColor("deactivate\nsave before.png\ntree\n"));
    ASSERT_EQ(first.status, 0) << first.err;
    const auto drawn = elements(first.out);
    ASSERT_GT(drawn.size(), 20u);
    const auto file = readKept(kept());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->page, 3);
    EXPECT_TRUE(file->Filled());
    EXPECT_EQ(file->elements.size(), drawn.size());

    const ProgramRun second = run(kRestartStill);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(elements(second.out), drawn);
    const auto before = shot("before.png"), after = shot("after.png");
    ASSERT_TRUE(before && after);
    EXPECT_EQ(differing(*before, *after, 2), 0);
    // The fills came back, not only the elements: the palette's blue covers much of the dog.
    int64_t blue = 0;
    for (int y = 0; y < after->height(); ++y)
        for (int x = 0; x < after->width(); ++x) blue += after->getPixel32(x, y) == 0xFF2A9DFF;
    EXPECT_GT(blue, int64_t(after->width()) * after->height() / 40);
}

TEST_P(KeptPictureRuns, APictureKeptBeforeFillsWereTouchesShowsThemAtAnotherSizeAndAgainAtItsOwn) {
    const ProgramRun first = run(drawAndColor("deactivate\nsave before.png\ntree\n"));
    ASSERT_EQ(first.status, 0) << first.err;
    auto drawn = elements(first.out);
    std::sort(drawn.begin(), drawn.end());
    const int64_t own = blueIn("before.png");
    ASSERT_GT(own, int64_t(W()) * H() / 40);
    // The same picture as the version before kept it: elements and the coloring layer's pixels.
    auto file = readKept(kept());
    ASSERT_TRUE(file && file->pixels);
    const auto old = KeptPicture::EncodeVersion1(*file);
    std::ofstream(kept(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));

    const Screen other = W() == 1080 ? Screen{720, 1280, 816.34} : Screen{1080, 1920, 1320.06};
    ProgramRun there = runAt(other, "wait 6000\ndeactivate\nsave other.png\n");
    ASSERT_EQ(there.status, 0) << there.err;
    // The same share of the screen is blue there, give or take the edges of the areas.
    const double share = double(own) / (W() * H()), otherShare = double(blueIn("other.png")) / (other.width * other.height);
    EXPECT_NEAR(otherShare, share, share * 0.1);
    file = readKept(kept());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fills.size(), 3u); // written as the three touches they were
    // Every element is back at its own size, also those the other screen's cells had no room for.
    auto again = elements(run(kRestartStill).out);
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, drawn);
    ASSERT_EQ(run("wait 6000\ndeactivate\nsave back.png\n").status, 0);
    EXPECT_NEAR(double(blueIn("back.png")), double(own), double(own) * 0.02);
}

TEST_P(KeptPictureRuns, ClearingThePageClearsTheKeptPicture) {
    // No going to the background here: the clear is written by itself, within a second.
    ASSERT_EQ(run(drawAndColor("tap EffectIcon17\nwait 1100\n")).status, 0);
    const auto file = readKept(kept());
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->elements.empty());
    EXPECT_FALSE(file->Filled());
    const ProgramRun second = run(kRestartStill);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(elements(second.out).empty());
}

TEST_P(KeptPictureRuns, WithKeepPictureOffNothingIsReadOrWritten) {
    const fs::path off = dir_.path() / "off.ini";
    std::ofstream(off) << "KeepPicture = false\n";
    ASSERT_EQ(run(drawAndColor("deactivate\n"), "--config " + off.string()).status, 0);
    EXPECT_FALSE(fs::exists(kept()));
    // A picture kept by a run with the setting on does not come back with it off, and stays as it was.
    ASSERT_EQ(run(drawAndColor("deactivate\n")).status, 0);
    const std::string keptBytes = ReadFile(kept());
    const ProgramRun second = run(kRestartStill + std::string("activate\nwait 2000\n"), "--config " + off.string());
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(elements(second.out).empty());
    EXPECT_EQ(ReadFile(kept()), keptBytes);
}

TEST_P(KeptPictureRuns, ADamagedOrForeignFileGivesTheBlankCanvasAndOneLine) {
    ASSERT_EQ(run(drawAndColor("deactivate\nsave before.png\n")).status, 0);
    const std::string good = ReadFile(kept());
    const std::string foreign = ReadFile(shots() / "before.png");
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x40;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"cut off", good.substr(0, good.size() / 2)}, {"a byte damaged", flipped}, {"a PNG", foreign}, {"empty", ""}};
    for (const auto& c : cases) {
        std::ofstream(kept(), std::ios::binary | std::ios::trunc) << c.bytes;
        const ProgramRun again = run("wait 5000\nsave blank.png\ntree\n");
        ASSERT_EQ(again.status, 0) << c.name << ": " << again.err;
        EXPECT_TRUE(elements(again.out).empty()) << c.name;
        int lines = 0;
        std::istringstream err(again.err);
        for (std::string line; std::getline(err, line);)
            if (line.find("kept picture") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1) << c.name << ": " << again.err;
        // The blank page: black all over.
        const auto blank = shot("blank.png");
        ASSERT_TRUE(blank);
        EXPECT_EQ(differing(*blank, platform::Picture(blank->width(), blank->height(), 0xFF000000), 8), 0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, KeptPictureRuns, ::testing::Values(Screen{1080, 1920, 1320.06}, Screen{720, 1280, 816.34}),
                         [](const auto& p) { return std::to_string(p.param.width) + "x" + std::to_string(p.param.height); });

// In the process: a kept picture written here, then the app started on it.
class KeptPictureInProcess : public ::testing::Test {
protected:
    KeptPictureInProcess() {
        ClassElement::Frames.clear();
        app.rt().storage().writeText(app.rt().storage().inStorage("lang.txt"), "en");
    }
    void keep(const PictureModel& p) {
        const auto bytes = KeptPicture::Encode(p);
        app.rt().storage().writeBytes(app.rt().storage().inStorage(PictureKeeper::kFileName), bytes);
    }
    std::optional<PictureModel> kept() { return readKept(app.rt().storage().inStorage(PictureKeeper::kFileName)); }
    std::vector<std::shared_ptr<ClassElement>> onCanvas() { return app.shell().Canvas->ElementsInDrawingOrder(); }
    glimmer_test::AppHarness app;
};

TEST_F(KeptPictureInProcess, KeptElementsGoThroughTheCellLimitsAndStartInStep) {
    PictureModel p;
    p.drawAreaWidth = 1080;
    p.drawAreaHeight = 1320.06;
    p.mode = PictureModel::Mode::Coloring;
    p.color = 0xFF3366FF;
    // Thirty "blue" (look 1, depth 5) in one cell: the five newest stay. Two strokes' worth of "heart" in their own
    // cells at two phases, and elements outside the draw area and of the eraser, which have no place.
    for (int i = 0; i < 30; ++i) p.elements.push_back({1, 20 + 0.5 * i, 20, uint8_t(i % 32)});
    for (int i = 0; i < 4; ++i) p.elements.push_back({4, 200 + 154.0 * i, 600, 7});
    for (int i = 0; i < 3; ++i) p.elements.push_back({4, 200 + 154.0 * i, 900, 20});
    p.elements.push_back({1, -5, 20, 0});
    p.elements.push_back({1, 500, 1320.06, 0});
    p.elements.push_back({10, 500, 300, 0});
    keep(p);
    app.start();
    app.advance(4000);
    auto all = onCanvas();
    ASSERT_EQ(all.size(), 5u + 4 + 3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(all[i]->Type, "blue");
        EXPECT_DOUBLE_EQ(all[i]->x(), 20 + 0.5 * (25 + i)); // the newest five, oldest first
    }
    // The hearts kept at one frame move as one: after any number of display frames they still show one frame.
    const int a = all[5]->CurrentFrame, b = all[9]->CurrentFrame;
    for (int i = 5; i < 9; ++i) EXPECT_EQ(all[i]->CurrentFrame, a);
    for (int i = 9; i < 12; ++i) EXPECT_EQ(all[i]->CurrentFrame, b);
    EXPECT_EQ((b - a + 32) % 32, 13);
    for (const auto& e : all) EXPECT_TRUE(e->running());
    // The matrix holds exactly what the layer shows.
    const auto& canvas = *app.shell().Canvas;
    size_t inMatrix = 0;
    for (int c = 0; c < canvas.ScreenDividerX; ++c)
        for (int r = 0; r < canvas.ScreenDividerY; ++r) inMatrix += canvas.Cell(std::to_string(c) + "_" + std::to_string(r)).size();
    EXPECT_EQ(inMatrix, all.size());
    // Mode and colour came back: a touch colours.
    EXPECT_EQ(app.shell().Coloring->ColoringMode, std::optional<bool>(true));
    EXPECT_EQ(app.shell().Coloring->ColoringSelectedColor, 0xFF3366FFu);
    EXPECT_FALSE(app.find("Inner")->mouseEnabled());
}

TEST_F(KeptPictureInProcess, OnAScreenOfAnotherSizeElementsKeepTheirPlacesInProportionAndFillsStay) {
    PictureModel p;
    p.drawAreaWidth = 2160;
    p.drawAreaHeight = 2640.12;
    p.page = 3;
    p.elements = {{4, 400, 1200, 3}, {4, 2150, 2600, 3}};
    p.base = platform::Picture::create(2160, 2640, 0xFF2A9DFF);
    keep(p);
    app.start();
    app.advance(4000);
    const auto all = onCanvas();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_DOUBLE_EQ(all[0]->x(), 200);
    EXPECT_NEAR(all[0]->y(), 600, 1e-9);
    EXPECT_TRUE(app.shell().Canvas->CellKey(all[1]->x(), all[1]->y()));
    EXPECT_EQ(app.shell().Coloring->Page, 3);
    // Kept as pixels of another size: found as touches of the page and made again here.
    EXPECT_TRUE(app.shell().Coloring->Filled);
    EXPECT_FALSE(app.shell().Coloring->Fills()->fills.empty());
}

TEST_F(KeptPictureInProcess, WritesAreCoalescedToOnceASecondAndLeavingWritesAtOnce) {
    app.start();
    app.advance(4000);
    ASSERT_FALSE(kept()); // nothing drawn, nothing written
    auto& stage = app.rt().stage();
    const double top = app.find("Inner")->getBounds().y;
    auto stroke = [&](double y) {
        stage.pointerDown(100, top + y);
        stage.pointerMove(600, top + y);
        stage.pointerUp(600, top + y);
    };
    stroke(100);
    app.advance(0); // the first change after a quiet second is written at the loop's next turn
    ASSERT_TRUE(kept());
    const size_t first = kept()->elements.size();
    EXPECT_GT(first, 0u);
    app.advance(300);
    stroke(300);
    app.advance(300);
    EXPECT_EQ(kept()->elements.size(), first); // within the second: waits
    app.advance(450);
    EXPECT_GT(kept()->elements.size(), first); // a second after the first write
    const size_t second = kept()->elements.size();
    stroke(500);
    app.advance(10);
    EXPECT_EQ(kept()->elements.size(), second);
    stage.deactivate(); // leaving writes what waits, at once
    EXPECT_GT(kept()->elements.size(), second);
}

} // namespace
