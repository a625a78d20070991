#pragma once
#include <cstdint>
#include <map>

#include "platform/sdl/ScaledDamage.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace platform {
class Runtime;
class Picture;
} // namespace platform

namespace platform::sdl {

// Lays the ad network's views over the window's picture of the display, as a phone lays its ad views over the app.
// Each view's picture becomes a texture once per change.
class AdOverlay {
public:
    AdOverlay(Runtime& rt, SDL_Renderer* ren); // `ren` may be null when only drawInto() is used
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Whether the views changed since the last draw, so the window must be presented again.
    bool changed() const;
    // Draws the views over what the renderer holds; `stageW` and `stageH` are the display's size in stage pixels,
    // `box` is where the display lies in the renderer's output (inside the letterbox).
    void draw(int stageW, int stageH, const SDL_Rect& box);
    // The same, drawn into the window's own pixels (a window presented without a renderer), only inside `clip`.
    void drawInto(WindowPixels window, const StageBox& box, const PixelRect& clip);
    // Gives the textures back; call before the renderer goes.
    void release();

private:
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        bool used = false;
    };
    Runtime& rt_;
    SDL_Renderer* ren_;
    std::map<const Picture*, Uploaded> textures_;
    uint64_t drawnVersion_ = 0;
};

} // namespace platform::sdl
