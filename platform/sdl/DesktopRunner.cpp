#include "platform/sdl/DesktopRunner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/FrameCycle.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/net/NetworkChangeWatcher.h"
#include "platform/raster/Picture.h"
#include "platform/sdl/SdlInput.h"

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
    if (SDL_RendererInfo info; ren && SDL_GetRendererInfo(ren, &info) == 0)
        rt.frames().note(std::string("window drawn by SDL's ") + info.name + " renderer");
    SDL_Texture* tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, sw, sh);

    // The OS tells of network changes; the app hears them as the runtime's notice on the stage.
    NetworkChangeWatcher networkWatch([&stage] { stage.dispatchEvent(events::NETWORK_CHANGE); });
    Loop& loop = rt.loop();
    FrameCycle& cycle = rt.frames();
    bool running = true;
    PointerState pointer;
    StageView view{ww, wh, sw, sh};

    cycle.setInputSource([&] {
        SDL_GetWindowSize(win, &view.windowWidth, &view.windowHeight);
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (translateEvent(ev, stage, pointer, view) == InputAction::Quit) running = false;
        }
    });
    cycle.setPresenter([&](const Picture& frame) {
        const auto t0 = std::chrono::steady_clock::now();
        frame.flush();
        // The texture keeps the rest: only what was drawn again goes up.
        for (const auto& r : cycle.damage()) {
            const SDL_Rect area{r.x0, r.y0, r.width(), r.height()};
            SDL_UpdateTexture(tex, &area, frame.data() + static_cast<size_t>(r.y0) * (frame.stride() / 4) + r.x0,
                              frame.stride());
        }
        const auto t1 = std::chrono::steady_clock::now();
        SDL_RenderClear(ren);
        SDL_RenderCopy(ren, tex, nullptr, nullptr);
        SDL_RenderPresent(ren);
        cycle.reportPresent(std::chrono::duration<double, std::milli>(t1 - t0).count(),
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count());
    });
    while (running) {
        cycle.step();
        // Sleep until the next frame or timer, waking for posted work; input waits at most a few milliseconds.
        const int64_t wait = cycle.nextWake() - rt.clock().uptime();
        if (running && wait > 0) loop.waitForPost(std::chrono::milliseconds(std::min<int64_t>(wait, 10)));
    }
    cycle.setInputSource(nullptr);
    cycle.setPresenter(nullptr);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}

} // namespace platform::sdl
