#include "platform/sdl/DesktopRunner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Runtime.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/net/NetworkChangeWatcher.h"
#include "platform/sdl/SdlAdOverlay.h"

namespace platform::sdl {

bool displayAvailable() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // SDL would fall back to a console or off-screen driver; a window needs a desktop (unless the user asked for a
    // driver by name).
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!(x11 && *x11) && !(wayland && *wayland) && !(chosen && *chosen)) return false;
    return SDL_Init(SDL_INIT_VIDEO) == 0;
}

int runDesktop(Runtime& rt) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "glimmer: cannot open a display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // touches are handled below, once
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Stage& stage = *rt.stage();
    const int sw = stage.stageWidth(), sh = stage.stageHeight();

    // Scale the device screen down to fit the monitor's usable area.
    double scale = 1.0;
    SDL_Rect usable{0, 0, 1920, 1080};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale = std::min({1.0, 0.92 * usable.w / sw, 0.92 * usable.h / sh});
    }
    const int ww = std::max(1, static_cast<int>(std::lround(sw * scale)));
    const int wh = std::max(1, static_cast<int>(std::lround(sh * scale)));
    SDL_Window* win = SDL_CreateWindow("Glimmer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                       SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        std::fprintf(stderr, "glimmer: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "best");
    SDL_Texture* tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, sw, sh);

    Renderer renderer;
    std::shared_ptr<Picture> frame;
    AdOverlay adViews(rt, ren);
    // The OS tells of network changes; the app hears them as the runtime's notice on the stage.
    NetworkChangeWatcher networkWatch([&stage] { stage.dispatchEvent(events::NETWORK_CHANGE); });
    Loop& loop = rt.loop();
    bool running = true, mouseDown = false;
    SDL_FingerID finger = -1;
    int64_t nextFrame = rt.clock().uptime();

    auto toStage = [&](int wx, int wy, double& x, double& y) {
        int cw = ww, ch = wh;
        SDL_GetWindowSize(win, &cw, &ch);
        x = wx * double(sw) / std::max(1, cw);
        y = wy * double(sh) / std::max(1, ch);
    };

    while (running) {
        loop.runPosted();
        loop.runTimers();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            double x = 0, y = 0;
            switch (ev.type) {
            case SDL_QUIT: running = false; break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
                    toStage(ev.button.x, ev.button.y, x, y);
                    mouseDown = true;
                    stage.pointerDown(x, y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID) {
                    toStage(ev.motion.x, ev.motion.y, x, y);
                    stage.pointerMove(x, y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT && mouseDown && ev.button.which != SDL_TOUCH_MOUSEID) {
                    toStage(ev.button.x, ev.button.y, x, y);
                    mouseDown = false;
                    stage.pointerUp(x, y);
                }
                break;
            // One finger at a time acts as the pointer.
            case SDL_FINGERDOWN:
                if (finger == -1) {
                    finger = ev.tfinger.fingerId;
                    stage.pointerDown(ev.tfinger.x * sw, ev.tfinger.y * sh);
                }
                break;
            case SDL_FINGERMOTION:
                if (ev.tfinger.fingerId == finger) stage.pointerMove(ev.tfinger.x * sw, ev.tfinger.y * sh);
                break;
            case SDL_FINGERUP:
                if (ev.tfinger.fingerId == finger) {
                    finger = -1;
                    stage.pointerUp(ev.tfinger.x * sw, ev.tfinger.y * sh);
                }
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) stage.deactivate();
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) stage.activate();
                else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) stage.invalidate();
                break;
            default: break;
            }
        }
        const int64_t now = rt.clock().uptime();
        const int64_t period = std::max<int64_t>(1, std::llround(1000.0 / stage.frameRate()));
        if (now >= nextFrame) {
            nextFrame = std::max(nextFrame + period, now);
            loop.runFrameHandlers();
            const bool drew = renderer.renderStage(stage, frame);
            if (drew || adViews.changed()) {
                if (drew) {
                    cairo_surface_flush(frame->surface());
                    SDL_UpdateTexture(tex, nullptr, frame->data(), frame->stride());
                }
                SDL_RenderClear(ren);
                SDL_RenderCopy(ren, tex, nullptr, nullptr);
                adViews.draw(sw, sh); // the ad views lie over the app's display
                SDL_RenderPresent(ren);
            }
        } else {
            int64_t wait = nextFrame - now;
            if (auto due = loop.scheduler().nextDue()) wait = std::min<int64_t>(wait, std::max<int64_t>(0, *due - now));
            loop.waitForPost(std::chrono::milliseconds(std::clamp<int64_t>(wait, 0, 10)));
        }
    }
    adViews.release();
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}

} // namespace platform::sdl
