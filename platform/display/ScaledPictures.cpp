#include "platform/display/ScaledPictures.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/raster/PictureSurfaces.h"

namespace platform {

ScaledPictures& ScaledPictures::shared() {
    static ScaledPictures cache;
    return cache;
}

size_t ScaledPictures::size() const {
    std::shared_lock guard(lock_);
    return entries_.size();
}

std::shared_ptr<Picture> ScaledPictures::scaled(const Picture& src, double scale) {
    const int w = std::max(1, static_cast<int>(std::ceil(src.width() * scale - 1e-9)));
    const int h = std::max(1, static_cast<int>(std::ceil(src.height() * scale - 1e-9)));
    auto out = std::make_shared<Picture>(w, h);
    src.flush();
    pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, src.width(), src.height(),
                                                    const_cast<uint32_t*>(src.data()), src.stride());
    if (!from) return nullptr;
    // Each copy pixel takes the source as seen through a box of its own size, the source reconstructed linearly:
    // every source pixel under it counts, in proportion to how much of it the box covers.
    const double inv = 1.0 / scale;
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(inv), pixman_double_to_fixed(inv));
    pixman_image_set_transform(from, &t);
    int n = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &n, pixman_double_to_fixed(inv), pixman_double_to_fixed(inv), PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_LINEAR,
        PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
    if (params) {
        pixman_image_set_filter(from, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
        free(params);
    } else {
        pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    pixman_image_set_repeat(from, PIXMAN_REPEAT_NONE);
    out->flush();
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, PictureSurfaces::pixman(*out), 0, 0, 0, 0, 0, 0, w, h);
    pixman_image_unref(from);
    out->changed();
    return out;
}

std::shared_ptr<const Picture> ScaledPictures::get(const std::shared_ptr<const Picture>& src, double scale) {
    if (!src) return nullptr;
    const uint64_t version = src->version();
    {
        std::shared_lock guard(lock_);
        if (scale == scale_) {
            auto it = entries_.find(src.get());
            // A live source at the same address is the same picture.
            if (it != entries_.end() && it->second.version == version && !it->second.source.expired())
                return it->second.copy;
        }
    }
    std::shared_ptr<const Picture> copy = scaled(*src, scale);
    std::unique_lock guard(lock_);
    if (scale != scale_) { // the frame's scale changed: what was scaled for the last one is of no more use
        entries_.clear();
        scale_ = scale;
        sweepAt_ = 64;
    }
    ++made_;
    entries_[src.get()] = Entry{src, version, copy};
    if (entries_.size() >= sweepAt_) {
        std::erase_if(entries_, [](const auto& e) { return e.second.source.expired(); });
        sweepAt_ = std::max<size_t>(64, 2 * entries_.size());
    }
    return copy;
}

} // namespace platform
