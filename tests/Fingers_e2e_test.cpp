// Several fingers at once on the whole app: through SDL's event queue as the window gets them, and through a
// headless script's finger commands. Only the first finger presses buttons; the others only draw.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/ClassElement.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "drawing/StrokeInput.h"
#include "platform/display/Stage.h"
#include "platform/sdl/SdlInput.h"
#include "startup/main.h"
#include "tests/support/AppHarness.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

class FingersE2E : public ::testing::Test {
protected:
    FingersE2E() {
        // A saved language: the chooser closes at once and the screen is built.
        app.rt().storage().writeText(app.rt().storage().inStorage("lang.txt"), "en");
        app.start();
        app.advance(4000);
        top = app.find("Inner")->getBounds().y;
    }
    platform::Stage& stage() { return app.rt().stage(); }
    std::vector<std::shared_ptr<ClassElement>> elements() { return app.shell().Canvas->ElementsInDrawingOrder(); }
    // The centre of a shown object, in stage coordinates.
    std::pair<double, double> centre(const std::string& name) {
        const auto b = app.find(name)->getBounds();
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    void tapWith(int64_t finger, const std::string& name) {
        const auto [x, y] = centre(name);
        stage().touchBegin(finger, x, y);
        app.advance(0);
        stage().touchEnd(finger, x, y);
        app.advance(0);
    }
    glimmer_test::AppHarness app;
    double top = 0;
};

TEST_F(FingersE2E, ASecondFingerPressesNoButtonAndNothingUnderAForm) {
    auto& shell = app.shell();
    stage().touchBegin(1, 500, top + 300); // the first finger draws
    tapWith(2, "EffectIcon4");             // the heart
    tapWith(2, "ButColoringPage");
    tapWith(2, "ButColors");
    EXPECT_EQ(shell.Canvas->BrushName, "bluelight");
    EXPECT_FALSE(app.find("ClassColoringBookForm"));
    EXPECT_NE(shell.Coloring->ColoringMode, std::optional<bool>(true)) << "the palette was pressed";
    // The second finger draws beside the first.
    stage().touchBegin(2, 100, top + 600);
    stage().touchMove(2, 400, top + 600);
    stage().touchMove(1, 500, top + 900);
    EXPECT_EQ(shell.Strokes->ActiveStrokes(), 2u);
    stage().touchEnd(2, 400, top + 600);
    stage().touchEnd(1, 500, top + 900);
    const size_t drawn = elements().size();
    EXPECT_GT(drawn, 15u);

    // Over the coloring book chooser a second finger finds neither the canvas beneath nor the chooser's buttons.
    const int page = shell.Coloring->Page;
    ASSERT_TRUE(app.tap("ButColoringPage"));
    ASSERT_TRUE(app.find("ClassColoringBookForm"));
    stage().touchBegin(1, 540, 1780); // the first finger rests on the form's dimmed ground
    stage().touchBegin(2, 385, 1000); // over the canvas, between two books
    stage().touchMove(2, 385, 1300);
    EXPECT_EQ(shell.Strokes->ActiveStrokes(), 0u);
    stage().touchEnd(2, 385, 1300);
    tapWith(2, "Book2");
    tapWith(2, "CloseBook");
    stage().touchEnd(1, 540, 1780);
    app.advance(100);
    EXPECT_TRUE(app.find("ClassColoringBookForm"));
    EXPECT_EQ(shell.Coloring->Page, page) << "a page was loaded";
    EXPECT_EQ(elements().size(), drawn);
    // The first finger still answers.
    tapWith(3, "CloseBook");
    app.advance(1000);
    EXPECT_FALSE(app.find("ClassColoringBookForm"));
}

// The window's finger events, pushed into SDL's own queue, reach the canvas as several fingers, through the
// letterbox of a window wider than the screen; the mouse events SDL makes up from touches press nothing.
TEST_F(FingersE2E, SdlFingerEventsFromItsQueueDrawAsSeveralFingers) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const platform::sdl::StageView view{1000, 1000, 1080, 1920};
    const auto box = view.fit(1000, 1000);
    auto push = [&](Uint32 type, SDL_FingerID id, double sx, double sy) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = static_cast<float>((box.x + sx * box.width / 1080) / 1000);
        e.tfinger.y = static_cast<float>((box.y + sy * box.height / 1920) / 1000);
        e.tfinger.pressure = 1;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    const auto [hx, hy] = centre("EffectIcon4");
    SDL_Event made{};
    made.type = SDL_MOUSEBUTTONDOWN;
    made.button.which = SDL_TOUCH_MOUSEID;
    made.button.button = SDL_BUTTON_LEFT;
    made.button.x = static_cast<int>(box.x + hx * box.width / 1080);
    made.button.y = static_cast<int>(box.y + hy * box.height / 1920);
    // Two strokes, a finger each, along y = x / 2 and y = 1000 - x / 2 of the draw area.
    push(SDL_FINGERDOWN, 11, 100, top + 50);
    push(SDL_FINGERDOWN, 12, 100, top + 950);
    ASSERT_EQ(SDL_PushEvent(&made), 1);
    for (int i = 1; i <= 16; ++i) {
        const double x = 100 + 50.0 * i;
        push(SDL_FINGERMOTION, 11, x, top + x / 2);
        push(SDL_FINGERMOTION, 12, x, top + 1000 - x / 2);
    }
    made.type = SDL_MOUSEBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&made), 1);
    // Finger 11 lifts past the window's right edge; SDL gives it beyond 1.
    SDL_Event off{};
    off.type = SDL_FINGERUP;
    off.tfinger.touchId = 1;
    off.tfinger.fingerId = 11;
    off.tfinger.x = 1.3f;
    off.tfinger.y = 0.5f;
    ASSERT_EQ(SDL_PushEvent(&off), 1);
    push(SDL_FINGERUP, 12, 900, top + 550);

    platform::sdl::PointerState pointer;
    SDL_Event ev;
    int events = 0;
    while (SDL_PollEvent(&ev)) {
        platform::sdl::translateEvent(ev, stage(), pointer, view);
        app.advance(0);
        ++events;
    }
    SDL_Quit();
    EXPECT_EQ(events, 38);
    auto& shell = app.shell();
    EXPECT_EQ(shell.Canvas->BrushName, "bluelight") << "the made-up mouse press reached the menu";
    EXPECT_FALSE(shell.Strokes->InStroke());
    EXPECT_EQ(stage().touchesDown(), 0u);
    int onFirst = 0, onSecond = 0;
    for (const auto& e : elements()) {
        const double y = e->y();
        if (std::abs(y - e->x() / 2) < 2) ++onFirst;
        else if (std::abs(y - (1000 - e->x() / 2)) < 2) ++onSecond;
        else ADD_FAILURE() << "an element off both strokes at " << e->x() << "," << y;
    }
    // Each stroke is 894 px long; bluelight elements lie 32 px apart.
    EXPECT_GE(onFirst, 27);
    EXPECT_GE(onSecond, 27);
}

// A headless script's fingers: two crossing strokes at once leave what the two strokes drawn one after the other
// leave; with MultiTouch = false the second finger draws nothing.
class FingerScripts : public ::testing::Test {
protected:
    // The tree's elements after `strokes`, each line of the tree that names one, sorted.
    std::vector<std::string> elementsAfter(const std::string& strokes, const std::string& config = "") {
        const fs::path storage = dir_ / ("storage" + std::to_string(runs_++));
        fs::create_directories(storage);
        std::ofstream(storage / "lang.txt") << "en";
        std::ofstream(dir_ / "script.txt") << "wait 6000\n" << strokes << "tree\n";
        std::string args = "--headless --offline --storage " + storage.string() + " --script " + (dir_ / "script.txt").string();
        if (!config.empty()) {
            std::ofstream(dir_ / "config.ini") << config;
            args += " --config " + (dir_ / "config.ini").string();
        }
        const auto r = glimmer_test::RunGlimmer(args, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (line.find("\"class\":\"ClassElement\"") != std::string::npos) out.push_back(line);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Stroke A goes down to the right from (100, 400), stroke B down to the left from (980, 400), in 30 moves.
    static std::string point(char stroke, int i) {
        const double x = stroke == 'A' ? 100 + 28.0 * i : 980 - 28.0 * i;
        std::ostringstream s;
        s << x << " " << 400 + 33 * i;
        return s.str();
    }
    static std::string pointerStroke(char stroke) {
        std::string s = "down " + point(stroke, 0) + "\n";
        for (int i = 1; i <= 30; ++i) s += "move " + point(stroke, i) + "\n";
        return s + "up " + point(stroke, 30) + "\n";
    }
    static std::string fingersAtOnce() {
        std::string s = "finger down 4 " + point('A', 0) + "\nfinger down 7 " + point('B', 0) + "\n";
        for (int i = 1; i <= 30; ++i)
            s += "finger move 4 " + point('A', i) + "\nfinger move 7 " + point('B', i) + "\n";
        return s + "finger up 7 " + point('B', 30) + "\nfinger up 4 " + point('A', 30) + "\n";
    }
    glimmer_test::TempDir tmp_{"glimmer-fingers"};
    fs::path dir_ = tmp_.path();
    int runs_ = 0;
};

TEST_F(FingerScripts, TwoFingersAtOnceLeaveBothStrokesAndWithoutMultiTouchOnlyTheFirst) {
    const auto atOnce = elementsAfter(fingersAtOnce());
    EXPECT_GT(atOnce.size(), 60u);
    EXPECT_EQ(atOnce, elementsAfter(pointerStroke('A') + pointerStroke('B')));
    const auto single = elementsAfter(fingersAtOnce(), "MultiTouch = false\n");
    EXPECT_EQ(single, elementsAfter(pointerStroke('A')));
    EXPECT_LT(single.size(), atOnce.size());
}

TEST_F(FingerScripts, AFingerCommandThatDoesNotReadStopsTheRunWithItsLine) {
    for (const char* bad : {"finger down 1 10\n", "finger press 1 10 10\n", "finger down -1 10 10\n",
                            "finger down 1000000 10 10\n", "finger down x 10 10\n", "finger up 1 10 10 10\n"}) {
        std::ofstream(dir_ / "bad.txt") << "wait 10\n" << bad;
        const auto r = glimmer_test::RunGlimmer("--headless --offline --storage " + (dir_ / "s").string() + " --script " +
                                                    (dir_ / "bad.txt").string(),
                                                dir_);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("line 2: finger needs down, move or up"), std::string::npos) << r.err;
    }
}

} // namespace
