/*
 * Draws the ad extension's layers over the shown stage, either as textures through the SDL
 * renderer or straight into window memory. Both ways record the overlay version they drew, and
 * changed() compares against it to tell whether another draw is due. Only the renderer way keeps
 * state per picture: a texture map that must be emptied while the renderer still exists.
 */
#include "platform/sdl/SdlAdOverlay.h"
#include "platform/raster/PictureSurfaces.h"

#include <SDL.h>

#include <cmath>

#include "platform/Runtime.h"
#include "platform/ads/TestAdExtension.h"

namespace platform::sdl {

namespace {
// Null when the runtime's ads are of another type; then changed() is false and both draws do
// nothing.
TestAdExtension* testAds(Runtime& rt) { return dynamic_cast<TestAdExtension*>(&rt.ads()); }
} // namespace

AdOverlay::AdOverlay(Runtime& rt, SDL_Renderer* ren) : rt_(rt), ren_(ren) {}

AdOverlay::~AdOverlay() { release(); }

void AdOverlay::release() {
    for (auto& [pic, up] : textures_) SDL_DestroyTexture(up.texture);
    // Clearing the map as well lets the destructor call this again after an early release without
    // destroying a texture twice.
    textures_.clear();
}

bool AdOverlay::changed() const {
    auto* ads = testAds(rt_);
    return ads && ads->overlayVersion() != drawnVersion_;
}

void AdOverlay::drawInto(WindowPixels window, const StageBox& box, const PixelRect& clip) {
    auto* ads = testAds(rt_);
    if (!ads) return;
    drawnVersion_ = ads->overlayVersion();
    for (const auto& layer : ads->overlay()) {
        cairo_surface_flush(PictureSurfaces::cairo(*layer.picture));
        scaleOver(*layer.picture, layer.x, layer.y, box, window, clip);
    }
}

void AdOverlay::draw(int stageW, int stageH, const SDL_Rect& box) {
    auto* ads = testAds(rt_);
    if (!ads) return;
    drawnVersion_ = ads->overlayVersion();
    const double sx = double(box.w) / std::max(1, stageW), sy = double(box.h) / std::max(1, stageH);
    // Marks are cleared first, so whatever this pass leaves unmarked is gone from the overlay and
    // loses its texture below.
    for (auto& [pic, up] : textures_) up.used = false;
    for (const auto& layer : ads->overlay()) {
        const Picture& pic = *layer.picture;
        Uploaded& up = textures_[&pic];
        up.used = true;
        if (!up.texture) {
            up.texture = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pic.width(), pic.height());
            if (!up.texture) continue;
            // The pictures hold premultiplied colour.
            const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
            if (SDL_SetTextureBlendMode(up.texture, premultiplied) != 0) SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
        }
        if (up.version != pic.version()) {
            // Cairo may still hold drawing back; flushing puts it in the memory that the upload
            // reads.
            cairo_surface_flush(PictureSurfaces::cairo(pic));
            SDL_UpdateTexture(up.texture, nullptr, pic.data(), pic.stride());
            up.version = pic.version();
        }
        // At sx 0.5 and box.x 10, a layer at x 41 lands at 10 + 21 = 31.
        const SDL_Rect dst{box.x + int(std::lround(layer.x * sx)), box.y + int(std::lround(layer.y * sy)),
                           int(std::lround(pic.width() * sx)), int(std::lround(pic.height() * sy))};
        SDL_RenderCopy(ren_, up.texture, nullptr, &dst);
    }
    // Pictures no longer shown give their textures back.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.used) {
            ++it;
        } else {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        }
    }
}

} // namespace platform::sdl
