#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/raster/Picture.h"
#include "platform/sdl/ScaledDamage.h"
#include "platform/sdl/SdlInput.h"
#include "platform/testing/AdCovers.h"
#include "platform/testing/TestRuntime.h"

using platform::sdl::InputAction;
using platform::sdl::StageView;

TEST(SdlInput, PointsMapThroughTheLetterboxAtEveryWindowShape) {
    struct Case {
        int ww, wh;          // the window
        double wx, wy;       // a point in it
        bool onStage;
        double sx, sy;       // where it lands on the 1080x1920 stage
    } cases[] = {
        // A wide window: bars left and right; the stage is 562.5 wide, from x 218.75.
        {1000, 1000, 218.75, 0, true, 0, 0},
        {1000, 1000, 500, 500, true, 540, 960},
        {1000, 1000, 781.25 - 0.01, 999.99, true, 1079.98, 1919.98},
        {1000, 1000, 100, 500, false, 0, 0},
        {1000, 1000, 900, 500, false, 0, 0},
        // A tall window: bars above and below; the stage is 800 high, from y 100.
        {450, 1000, 225, 500, true, 540, 960},
        {450, 1000, 0, 100, true, 0, 0},
        {450, 1000, 225, 50, false, 0, 0},
        {450, 1000, 225, 950, false, 0, 0},
        // The window the app opens with, the stage scaled to fit exactly.
        {540, 960, 270, 480, true, 540, 960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ww << "x" << c.wh << " at " << c.wx << "," << c.wy);
        StageView view{c.ww, c.wh, 1080, 1920};
        double x = -1, y = -1;
        EXPECT_EQ(view.toStage(c.wx, c.wy, x, y), c.onStage);
        if (c.onStage) {
            EXPECT_NEAR(x, c.sx, 0.05);
            EXPECT_NEAR(y, c.sy, 0.05);
        }
        // A touch, given as a fraction of the window, lands in the same place.
        double tx = -1, ty = -1;
        EXPECT_EQ(view.touchToStage(c.wx / c.ww, c.wy / c.wh, tx, ty), c.onStage);
        if (c.onStage) {
            EXPECT_NEAR(tx, x, 1e-6);
        }
    }
    // The drawable of a high-density monitor has twice the pixels: the box scales with it.
    StageView view{1000, 1000, 1080, 1920};
    const auto a = view.fit(1000, 1000), b = view.fit(2000, 2000);
    EXPECT_DOUBLE_EQ(b.x, 2 * a.x);
    EXPECT_DOUBLE_EQ(b.width, 2 * a.width);
}

namespace {
SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}
} // namespace

TEST(SdlInput, KeysAndWindowRequestsBecomeActionsAndEscapeIsTheBackButton) {
    platform::testing::TestRuntime rt;
    int backs = 0;
    auto counting = rt.stage().addEventListener(platform::events::BACK, [&](platform::Event&) { ++backs; });
    platform::sdl::PointerState pointer;
    const StageView view{540, 960, 1080, 1920};
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    struct Case {
        const char* what;
        SDL_Event ev;
        InputAction action;
        int backs; // back-button presses the stage hears
    } cases[] = {
        {"Escape", key(SDLK_ESCAPE), InputAction::None, 1},
        {"a held Escape repeats nothing", key(SDLK_ESCAPE, KMOD_NONE, true), InputAction::None, 0},
        {"a phone's back key", key(SDLK_AC_BACK), InputAction::None, 1},
        {"the window's close quits at once", window(SDL_WINDOWEVENT_CLOSE), InputAction::Quit, 0},
        {"F11", key(SDLK_F11), InputAction::ToggleFullscreen, 0},
        {"Ctrl+S", key(SDLK_s, KMOD_LCTRL), InputAction::SavePicture, 0},
        {"right Ctrl+S", key(SDLK_s, KMOD_RCTRL), InputAction::SavePicture, 0},
        {"S alone", key(SDLK_s), InputAction::None, 0},
        {"a resize", window(SDL_WINDOWEVENT_SIZE_CHANGED), InputAction::Resized, 0},
        {"the system's quit request (SDL sends it on SIGTERM)", quit, InputAction::Quit, 0},
    };
    for (const auto& c : cases) {
        backs = 0;
        EXPECT_EQ(platform::sdl::translateEvent(c.ev, rt.stage(), pointer, view), c.action) << c.what;
        EXPECT_EQ(backs, c.backs) << c.what;
    }
}

// Escape while the ad network covers the app acts on that cover alone: the app beneath never hears it.
TEST(SdlInput, EscapeOverAnAdCoverActsOnTheCoverAlone) {
    for (const auto& cover : platform::testing::adCovers()) {
        SCOPED_TRACE(cover.what);
        platform::testing::TestRuntime rt;
        int backs = 0;
        auto app = rt.stage().addEventListener(platform::events::BACK, [&](platform::Event& e) {
            ++backs;
            e.preventDefault();
        });
        const auto kept = platform::testing::showAdCover(rt, cover);
        ASSERT_TRUE(platform::testing::adCoverShows(rt, cover));
        platform::sdl::PointerState pointer;
        const StageView view{540, 960, 1080, 1920};
        EXPECT_EQ(platform::sdl::translateEvent(key(SDLK_ESCAPE), rt.stage(), pointer, view), InputAction::None);
        rt.advance(0);
        EXPECT_EQ(platform::testing::adCoverShows(rt, cover), !cover.closesOnBack);
        EXPECT_EQ(backs, 0) << "the app beneath heard the back button";
        // Once the cover is gone, back is the app's again.
        if (cover.closesOnBack) {
            platform::sdl::translateEvent(key(SDLK_ESCAPE), rt.stage(), pointer, view);
            EXPECT_EQ(backs, 1);
        }
    }
}

TEST(SdlInput, APressOnTheBarsDoesNotReachTheStageButAReleaseThereEndsTheStroke) {
    platform::testing::TestRuntime rt;
    platform::sdl::PointerState pointer;
    const StageView view{1000, 1000, 1080, 1920}; // bars left of x 218.75 and right of 781.25
    platform::sdl::translateEvent(button(SDL_MOUSEBUTTONDOWN, 100, 500), rt.stage(), pointer, view);
    EXPECT_FALSE(rt.stage().pointerIsDown());
    EXPECT_FALSE(pointer.mouseDown);
    platform::sdl::translateEvent(button(SDL_MOUSEBUTTONDOWN, 500, 500), rt.stage(), pointer, view);
    EXPECT_TRUE(rt.stage().pointerIsDown());
    platform::sdl::translateEvent(button(SDL_MOUSEBUTTONUP, 950, 500), rt.stage(), pointer, view);
    EXPECT_FALSE(rt.stage().pointerIsDown());
}

// With the stage drawn at the window's own size, a press lands on what that smaller frame shows under the pointer:
// the pixels along a target's drawn edge press it, and those beside it do not.
TEST(SdlInput, APressLandsOnWhatTheFrameDrawnAtTheWindowsSizeShowsThere) {
    for (const auto& [ww, wh] : {std::pair{540, 960}, std::pair{559, 994}, std::pair{700, 1000}, std::pair{400, 1000}}) {
        SCOPED_TRACE(::testing::Message() << ww << "x" << wh);
        platform::testing::TestRuntime rt;
        auto target = std::make_shared<platform::Sprite>();
        target->graphics().beginFill(0xff0000, 1);
        target->graphics().drawRect(0, 0, 101, 97);
        target->setPosition(603.5, 1001.25);
        rt.stage().addChild(target);
        int presses = 0;
        auto pressed = target->addEventListener(platform::events::MOUSE_DOWN, [&](platform::Event&) { ++presses; });
        const StageView view{ww, wh, 1080, 1920};
        const StageView::Box b = view.fit(ww, wh);
        platform::Renderer renderer;
        renderer.setFrameScale(b.width / 1080);
        std::shared_ptr<platform::Picture> frame;
        renderer.renderStage(rt.stage(), frame, true);
        const platform::sdl::StageBox box = platform::sdl::placeFrame(b.x, b.y, b.width, b.height, *frame);
        ASSERT_EQ(box.scale, 1.0) << "drawn at the window's size, the frame is shown as it is";
        // The target as drawn, in frame pixels.
        platform::PixelRect red{frame->width(), frame->height(), 0, 0};
        for (int y = 0; y < frame->height(); ++y)
            for (int x = 0; x < frame->width(); ++x)
                if (frame->getPixel32(x, y) == 0xffff0000u) red = {std::min(red.x0, x), std::min(red.y0, y), std::max(red.x1, x + 1), std::max(red.y1, y + 1)};
        ASSERT_FALSE(red.empty());
        platform::sdl::PointerState pointer;
        auto pressAt = [&](int fx, int fy) {
            presses = 0;
            const int wx = fx + static_cast<int>(box.x), wy = fy + static_cast<int>(box.y);
            platform::sdl::translateEvent(button(SDL_MOUSEBUTTONDOWN, wx, wy), rt.stage(), pointer, view);
            platform::sdl::translateEvent(button(SDL_MOUSEBUTTONUP, wx, wy), rt.stage(), pointer, view);
            return presses;
        };
        // A pointer's place is its pixel's corner, as at the device's size: the drawn edge and the target agree
        // within that pixel.
        for (int x = red.x0 + 1; x < red.x1 - 1; ++x) {
            EXPECT_EQ(pressAt(x, red.y0 + 1), 1) << x;
            EXPECT_EQ(pressAt(x, red.y1 - 1), 1) << x;
        }
        for (int y = red.y0 + 1; y < red.y1 - 1; ++y) {
            EXPECT_EQ(pressAt(red.x0 + 1, y), 1) << y;
            EXPECT_EQ(pressAt(red.x1 - 1, y), 1) << y;
        }
        EXPECT_EQ(pressAt(red.x0 - 2, red.y0), 0);
        EXPECT_EQ(pressAt(red.x1 + 1, red.y1 + 1), 0);
    }
}
