#include "platform/sdl/DesktopRunner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/FrameCycle.h"
#include "platform/FrameStats.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/net/NetworkChangeWatcher.h"
#include "platform/raster/Picture.h"
#include "platform/sdl/SdlAdOverlay.h"
#include "platform/sdl/FrameScaleChoice.h"
#include "platform/sdl/IdleWait.h"
#include "platform/sdl/ScaledDamage.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SoftwareGl.h"

namespace platform::sdl {

namespace {
constexpr const char* kTitle = "Glimmer";
constexpr int64_t kNoticeMs = 4000; // how long the title tells of a saved picture
// The sound device opens this long after the first frame: while the splash stands still, but after the app's own
// first steps behind it (the splash's short delay before loading begins), which would otherwise wait for it.
constexpr int64_t kSoundAfterFirstFrameMs = 250;
} // namespace

bool displayAvailable() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // SDL would fall back to a console or off-screen driver; a window needs a desktop (unless the user asked for a
    // driver by name).
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!(x11 && *x11) && !(wayland && *wayland) && !(chosen && *chosen)) return false;
    // Closing the window is the back button; only a signal or the app itself ends the run.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    if (chosen && *chosen) return true;
    // When the desktop named in the environment cannot be reached, SDL goes on to a driver that shows nothing (an
    // off-screen one): the app would run on unseen. That is no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name == "x11" || name == "wayland") return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

namespace {

// Whether SDL's renderer draws on the CPU: its software renderer, or OpenGL from a software rasteriser (Mesa's
// llvmpipe and softpipe, as under Xvfb or on a machine without a GPU driver).
bool drawsOnTheCpu(SDL_Renderer* ren) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(ren, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    const std::string name = info.name ? info.name : "";
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString || !SDL_GL_GetCurrentContext()) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    const std::string renderer = text ? reinterpret_cast<const char*>(text) : "";
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

// The renderer that shows the window, or none when the window's own pixels are written instead.
// GLIMMER_PRESENT=renderer or =window-pixels chooses by hand (to compare the two); otherwise a renderer that
// draws on the CPU gives way to the window's own pixels; where GL could only be software, none is made at all.
SDL_Renderer* chooseRenderer(SDL_Window* win) {
    const char* chosen = std::getenv("GLIMMER_PRESENT");
    const std::string want = chosen ? chosen : "";
    if (want == "renderer" || (want != "window-pixels" && !glSurelySoftware(win))) {
        SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
        if (ren && (want == "renderer" || !drawsOnTheCpu(ren))) return ren;
        if (ren) SDL_DestroyRenderer(ren);
    }
    // The window's pixels straight from the window system (shared memory on X11): SDL would otherwise keep them in
    // a texture of a renderer of its own, the very cost this avoids.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(win)) return nullptr;
    // No pixels of its own either: the renderer, whatever draws it.
    return SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
}

} // namespace

int runDesktop(Runtime& rt, const DesktopOptions& options) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "glimmer: cannot open a display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // touches are handled once, as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    Stage& stage = *rt.stage();
    const int sw = stage.stageWidth(), sh = stage.stageHeight();

    // The window starts as the device screen scaled down to fit the monitor's usable area.
    double scale = 1.0;
    SDL_Rect usable{0, 0, 1920, 1080};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale = std::min({1.0, 0.92 * usable.w / sw, 0.92 * usable.h / sh});
    }
    const int ww = std::max(1, static_cast<int>(std::lround(sw * scale)));
    const int wh = std::max(1, static_cast<int>(std::lround(sh * scale)));
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* win = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
    if (!win) {
        std::fprintf(stderr, "glimmer: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetWindowMinimumSize(win, std::max(1, sw / 8), std::max(1, sh / 8));
    // A GPU scales and shows the whole frame cheaply; without one (a software renderer, OpenGL drawn by the CPU)
    // that costs more than drawing the frame, so the window's own pixels are written where the frame changed.
    SDL_Renderer* ren = chooseRenderer(win);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "best");
    if (SDL_RendererInfo info; ren && SDL_GetRendererInfo(ren, &info) == 0)
        rt.frames().note(std::string("window drawn by SDL's ") + info.name + " renderer");
    else
        rt.frames().note("window drawn into its own pixels where the frame changed");
    SDL_Texture* tex = nullptr; // the frame's size: made with the first frame and again when the window's size changes
    int texW = 0, texH = 0;

    AdOverlay adViews(rt, ren);
    // The OS tells of network changes; the app hears them as the runtime's notice on the stage.
    // A device without network (--offline) hears of none.
    std::unique_ptr<NetworkChangeWatcher> networkWatch;
    if (!options.offline)
        networkWatch = std::make_unique<NetworkChangeWatcher>([&stage] { stage.dispatchEvent(events::NETWORK_CHANGE); });
    Loop& loop = rt.loop();
    FrameCycle& cycle = rt.frames();
    IdleWait idle(loop);
    cycle.setDrawInputAtOnce(true);
    bool running = true, uploaded = false;
    PointerState pointer;
    StageView view{ww, wh, sw, sh};
    TimerHandle titleReset, soundOpen;
    int surfaceW = 0, surfaceH = 0; // the window's pixels as last written whole

    // A window smaller than the device screen has the stage drawn at its own pixel size, so that a frame costs what
    // the window shows and needs no scaling to be shown; a larger one, or one nearly as large (chosenFrameScale), has
    // it drawn at the device's size and scaled.
    // GLIMMER_FRAME=device keeps the device's size whatever the window's, =window draws at the window's own size up
    // to the device's (to compare them).
    const char* frameChoice = std::getenv("GLIMMER_FRAME");
    const std::string frameWanted = frameChoice ? frameChoice : "";
    auto fitFrame = [&] {
        if (frameWanted == "device") return;
        int pw = 0, ph = 0;
        if (!ren || SDL_GetRendererOutputSize(ren, &pw, &ph) != 0) SDL_GetWindowSizeInPixels(win, &pw, &ph);
        if (pw <= 0 || ph <= 0) return;
        const StageView::Box b = view.fit(pw, ph);
        const double boxScale = b.width / std::max(1, sw);
        const double fitted = frameWanted == "window" ? std::min(1.0, boxScale) : chosenFrameScale(boxScale);
        if (fitted == cycle.frameScale()) return;
        cycle.setFrameScale(fitted);
        cycle.note("the stage is drawn at " + std::to_string(fitted) + " of the device's pixels");
    };
    fitFrame();

    // Writes what changed of `frame` (everything when `whole`) into the window's pixels and shows those parts.
    // Returns false when the window has no pixels of a kind this can write.
    auto presentSurface = [&](const Picture& frame, bool whole, double* writeMs) {
        const auto t0 = std::chrono::steady_clock::now();
        SDL_Surface* surface = SDL_GetWindowSurface(win);
        if (!surface || (surface->format->format != SDL_PIXELFORMAT_RGB888 && surface->format->format != SDL_PIXELFORMAT_ARGB8888))
            return false;
        whole = whole || surface->w != surfaceW || surface->h != surfaceH || adViews.changed();
        const StageView::Box b = view.fit(surface->w, surface->h);
        const StageBox stageBox{b.x, b.y, b.width / std::max(1, sw)};
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        const WindowPixels pixels{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
        frame.flush();
        // Scaled on the threads that drew the frame, each strip of rows by one of them.
        const Parallel onRenderThreads = [&cycle](int n, const std::function<void(int)>& fn) { cycle.runOnRenderThreads(n, fn); };
        auto rects = scaleDamage(frame, cycle.damage(), whole, placeFrame(b.x, b.y, b.width, b.height, frame), pixels,
                                 onRenderThreads);
        // The ad views lie over the app's display: laid again over what was written (all of it when they changed).
        for (const auto& r : rects) adViews.drawInto(pixels, stageBox, r);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        surfaceW = surface->w;
        surfaceH = surface->h;
        if (writeMs) *writeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::vector<SDL_Rect> shown;
        shown.reserve(rects.size());
        for (const auto& r : rects) shown.push_back({r.x0, r.y0, r.width(), r.height()});
        if (!shown.empty()) SDL_UpdateWindowSurfaceRects(win, shown.data(), static_cast<int>(shown.size()));
        return true;
    };
    auto present = [&] {
        if (!ren) {
            if (const Picture* frame = cycle.lastFrame()) presentSurface(*frame, true, nullptr);
            return;
        }
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(ren, &ow, &oh) != 0) SDL_GetWindowSize(win, &ow, &oh);
        const StageView::Box b = view.fit(ow, oh);
        const SDL_Rect dst{static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y)),
                           static_cast<int>(std::lround(b.width)), static_cast<int>(std::lround(b.height))};
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        if (uploaded && tex) SDL_RenderCopy(ren, tex, nullptr, &dst);
        adViews.draw(sw, sh, dst); // the ad views lie over the app's display
        SDL_RenderPresent(ren);
    };
    auto notice = [&](const std::string& text) {
        SDL_SetWindowTitle(win, (std::string(kTitle) + " \xE2\x80\x94 " + text).c_str());
        titleReset = loop.delay(kNoticeMs, [win] { SDL_SetWindowTitle(win, kTitle); });
    };
    auto savePicture = [&] {
        std::string error;
        if (auto file = rt.savePicture({}, error)) {
            std::fprintf(stderr, "glimmer: saved %s\n", file->c_str());
            notice("picture saved in " + file->parent_path().string());
        } else {
            std::fprintf(stderr, "glimmer: the picture was not saved: %s\n", error.c_str());
            notice("the picture could not be saved");
        }
    };

    cycle.setInputSource([&] {
        SDL_GetWindowSize(win, &view.windowWidth, &view.windowHeight);
        fitFrame();
        SDL_Event ev;
        while (running && SDL_PollEvent(&ev)) {
            switch (translateEvent(ev, stage, pointer, view)) {
            case InputAction::Quit: running = false; break;
            case InputAction::ToggleFullscreen: {
                const bool full = SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                break;
            }
            case InputAction::SavePicture: savePicture(); break;
            case InputAction::Resized: present(); break;
            case InputAction::None: break;
            }
        }
    });
    cycle.setPresenter([&](const Picture& frame) {
        if (!uploaded) soundOpen = loop.delay(kSoundAfterFirstFrameMs, [&rt] { rt.sound().prepare(); });
        const auto t0 = std::chrono::steady_clock::now();
        if (!ren) {
            double writeMs = 0;
            presentSurface(frame, !uploaded, &writeMs);
            uploaded = true;
            cycle.reportPresent(writeMs, FrameStats::since(t0) - writeMs);
            return;
        }
        frame.flush();
        if (!tex || texW != frame.width() || texH != frame.height()) {
            // A frame of another size is drawn whole: the new texture gets all of it below.
            if (tex) SDL_DestroyTexture(tex);
            tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width(), frame.height());
            texW = frame.width();
            texH = frame.height();
        }
        // The texture keeps the rest: only what was drawn again goes up.
        for (const auto& r : cycle.damage()) {
            const SDL_Rect area{r.x0, r.y0, r.width(), r.height()};
            SDL_UpdateTexture(tex, &area, frame.data() + static_cast<size_t>(r.y0) * (frame.stride() / 4) + r.x0,
                              frame.stride());
        }
        uploaded = true;
        const auto t1 = std::chrono::steady_clock::now();
        present();
        cycle.reportPresent(std::chrono::duration<double, std::milli>(t1 - t0).count(),
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count());
    });
    while (running) {
        cycle.step();
        // The app's own leave (its leave card) ends the run as the window's close does.
        if (rt.quitRequested()) running = false;
        // The ad views change on their own (a banner arrives, an interstitial closes): present them too.
        if (adViews.changed()) present();
        // Sleep until the next frame or timer, waking for input and posted work.
        const int64_t wait = cycle.nextWake() - rt.clock().uptime();
        if (running && wait > 0) idle.wait(std::min<int64_t>(wait, 10));
    }
    cycle.setInputSource(nullptr);
    cycle.setPresenter(nullptr);
    // However the run ends (the window's close, the system's quit request or a signal, the app's leave), the app
    // hears that it is leaving the screen, as a phone's app does, and keeps what it must before the process exits.
    stage.deactivate();
    loop.runPosted();
    titleReset.cancel();
    soundOpen.cancel();
    adViews.release();
    loop.setWaker(nullptr); // nothing wakes SDL once it is gone
    if (tex) SDL_DestroyTexture(tex);
    if (ren) SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}

} // namespace platform::sdl
