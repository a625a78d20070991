#include "platform/display/DrawList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

#include "platform/display/OpaqueCover.h"
#include "platform/display/StillLayers.h"
#include "platform/raster/PictureSurfaces.h"
#include "platform/raster/SpriteOver.h"

namespace platform {

PixelRect PixelRect::around(const Rect& r, int margin) {
    auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    return {whole(std::floor(r.x)) - margin, whole(std::floor(r.y)) - margin, whole(std::ceil(r.right())) + margin,
            whole(std::ceil(r.bottom())) + margin};
}

// Steps are plain values: copied as bytes, left without being destroyed, and storage taken from the allocator holds
// them without a constructor having run (a type whose copy is trivial may begin its life so).
static_assert(std::is_trivially_copyable_v<DrawOp> && std::is_trivially_destructible_v<DrawOp>);

DrawSteps::~DrawSteps() {
    if (data_) std::allocator<DrawOp>().deallocate(data_, capacity_);
}

DrawSteps& DrawSteps::operator=(const DrawSteps& o) {
    if (this == &o) return *this;
    size_ = 0;
    if (capacity_ < o.size_) reserve(o.size_);
    if (o.size_) std::memcpy(static_cast<void*>(data_), o.data_, o.size_ * sizeof(DrawOp));
    size_ = o.size_;
    return *this;
}

void DrawSteps::swap(DrawSteps& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    std::swap(capacity_, o.capacity_);
}

void DrawSteps::reserve(size_t n) {
    if (n <= capacity_) return;
    DrawOp* more = std::allocator<DrawOp>().allocate(n);
    if (size_) std::memcpy(static_cast<void*>(more), data_, size_ * sizeof(DrawOp));
    if (data_) std::allocator<DrawOp>().deallocate(data_, capacity_);
    data_ = more;
    capacity_ = n;
}

void DrawSteps::resize(size_t n) {
    if (n > size_) {
        DrawOp* first = grow(n - size_);
        std::fill(first, end(), DrawOp{});
    }
    size_ = n;
}

DrawOp* DrawSteps::grow(size_t n) {
    if (size_ + n > capacity_) reserve(std::max(size_ + n, 2 * capacity_));
    DrawOp* first = data_ + size_;
    size_ += n;
    return first;
}

std::vector<int> allSteps(const DrawList& list) {
    std::vector<int> all(list.ops.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return all;
}

uint64_t signatureOf(double v) { return std::bit_cast<uint64_t>(v); }

uint64_t signatureOf(const Matrix& m) {
    uint64_t h = 0;
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) h = mixSignature(h, signatureOf(v));
    return h;
}

namespace {

// The rows of one band as images of their own over the target's pixels: pixman for composites, cairo (made when
// first needed) for the rest. Cairo is told of pixman's writes, and the other way round, between runs of each.
class Band {
public:
    Band(Picture& target, int y0, int y1) : target_(target), y0_(y0), y1_(y1) {}
    ~Band() {
        if (cr_) {
            cairo_destroy(cr_);
            cairo_surface_flush(surface_);
            cairo_surface_destroy(surface_);
        }
        if (pixman_) pixman_image_unref(pixman_);
    }
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    pixman_image_t* pixman() {
        if (cr_ && cairoDrew_) cairo_surface_flush(surface_);
        cairoDrew_ = false;
        if (!pixman_)
            pixman_ = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, target_.width(), y1_ - y0_, rows(),
                                                        target_.stride());
        return pixman_;
    }
    // The band's pixels for writing directly (its first row is y0()).
    uint32_t* pixels() {
        if (cr_ && cairoDrew_) cairo_surface_flush(surface_);
        cairoDrew_ = false;
        return rows();
    }
    int strideWords() const { return target_.stride() / 4; }
    // The band's cairo context, in the target's coordinates.
    cairo_t* cairo() {
        if (!cr_) {
            surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(rows()), CAIRO_FORMAT_ARGB32,
                                                           target_.width(), y1_ - y0_, target_.stride());
            cairo_surface_set_device_offset(surface_, 0, -y0_);
            cr_ = cairo_create(surface_);
        } else if (!cairoDrew_) {
            cairo_surface_mark_dirty(surface_);
        }
        cairoDrew_ = true;
        return cr_;
    }
    int y0() const { return y0_; }

private:
    uint32_t* rows() { return target_.data() + static_cast<size_t>(y0_) * (target_.stride() / 4); }
    Picture& target_;
    int y0_, y1_;
    pixman_image_t* pixman_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    bool cairoDrew_ = false;
};

void composite(Band& band, const DrawOp& op, const PixelRect& clip) {
    const Picture& src = *op.picture;
    const PixelRect r = clip.intersected({op.x, op.y, op.x + src.width(), op.y + src.height()});
    if (r.empty()) return;
    if (op.alpha >= 1) {
        sprite_over::composite(band.pixels(), band.strideWords(), band.y0(), src, op.x, op.y, r.x0, r.y0, r.x1, r.y1);
        return;
    }
    pixman_color_t c{0, 0, 0, static_cast<uint16_t>(std::lround(op.alpha * 0xffff))};
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_composite32(PIXMAN_OP_OVER, PictureSurfaces::pixman(src), mask, band.pixman(), r.x0 - op.x, r.y0 - op.y, 0,
                             0, r.x0, r.y0 - band.y0(), r.width(), r.height());
    pixman_image_unref(mask);
}

void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_set_matrix(cr, &cm);
}

// A cairo step inside the clip; the context comes back as it was.
template <class Fn>
void withCairo(Band& band, const PixelRect& clip, Fn draw) {
    cairo_t* cr = band.cairo();
    cairo_save(cr);
    cairo_rectangle(cr, clip.x0, clip.y0, clip.width(), clip.height());
    cairo_clip(cr);
    draw(cr);
    cairo_restore(cr);
}

// A picture through a matrix, sampled per target pixel by pixman: each pixel comes out the same whichever band
// draws it. The picture's pixels are viewed anew for each step, so no two bands share a transform.
void paint(Band& band, const DrawOp& op, const PixelRect& clip) {
    const PixelRect r = clip.intersected(op.bounds);
    if (r.empty()) return;
    const Picture& src = *op.picture;
    pixman_image_t* view = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, src.width(), src.height(),
                                                             const_cast<uint32_t*>(src.data()), src.stride());
    const Matrix inv = op.m.inverted(); // from the target's pixels back into the picture's
    pixman_transform_t t{};
    t.matrix[0][0] = pixman_double_to_fixed(inv.a);
    t.matrix[0][1] = pixman_double_to_fixed(inv.c);
    t.matrix[0][2] = pixman_double_to_fixed(inv.tx);
    t.matrix[1][0] = pixman_double_to_fixed(inv.b);
    t.matrix[1][1] = pixman_double_to_fixed(inv.d);
    t.matrix[1][2] = pixman_double_to_fixed(inv.ty);
    t.matrix[2][2] = pixman_fixed_1;
    pixman_image_set_transform(view, &t);
    pixman_image_set_filter(view, op.smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(view, PIXMAN_REPEAT_NONE);
    pixman_image_t* mask = nullptr;
    if (op.alpha < 1) {
        pixman_color_t c{0, 0, 0, static_cast<uint16_t>(std::lround(op.alpha * 0xffff))};
        mask = pixman_image_create_solid_fill(&c);
    }
    // The source is addressed in target pixels: the transform maps them, whatever rows the band starts at.
    pixman_image_composite32(PIXMAN_OP_OVER, view, mask, band.pixman(), r.x0, r.y0, 0, 0, r.x0, r.y0 - band.y0(),
                             r.width(), r.height());
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(view);
}

// The same through cairo, as pictures have always been drawn into pictures; its edges depend on the clip, so
// only a pass drawn whole takes it.
void paintWhole(Band& band, const DrawOp& op, const PixelRect& clip) {
    withCairo(band, clip, [&](cairo_t* cr) {
        setMatrix(cr, op.m);
        cairo_set_source_surface(cr, PictureSurfaces::cairo(*op.picture), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), op.smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, 0, 0, op.picture->width(), op.picture->height());
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, op.alpha);
    });
}

void fill(Band& band, const DrawOp& op, const PixelRect& clip) {
    withCairo(band, clip, [&](cairo_t* cr) {
        setMatrix(cr, op.m);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        for (const auto& f : *op.fills) {
            const double a = f.alpha * op.alpha;
            if (a <= 0) continue;
            cairo_set_source_rgba(cr, ((f.rgb >> 16) & 255) / 255.0, ((f.rgb >> 8) & 255) / 255.0, (f.rgb & 255) / 255.0, a);
            cairo_rectangle(cr, f.x, f.y, f.w, f.h);
            cairo_fill(cr);
        }
    });
}

} // namespace

bool hidesBeneath(const DrawOp& op, const PixelRect& area) {
    if (op.kind == DrawOp::Kind::Composite) return op.opaque && op.bounds.contains(area);
    if (op.kind != DrawOp::Kind::Fill || op.alpha < 1) return false;
    // An opaque rectangle that holds every pixel of the area whole: drawn without anti-aliasing, it sets them all.
    return opaqueFillsCover(*op.fills, op.m, Rect{double(area.x0), double(area.y0), double(area.width()), double(area.height())});
}

void executeBand(const DrawList& list, const std::vector<int>& which, Picture& target, PixelRect clip,
                 std::optional<uint32_t> clear, bool whole, StillLayers* still) {
    clip = clip.intersected({0, 0, target.width(), target.height()});
    if (clip.empty()) return;
    // Whatever lies beneath the last step that covers the whole clip opaquely would be hidden by it anyway.
    size_t start = 0;
    bool covered = false;
    for (size_t k = which.size(); k-- > 0;) {
        if (hidesBeneath(list.ops[static_cast<size_t>(which[k])], clip)) {
            start = k;
            covered = true;
            break;
        }
    }
    // The still layers' steps come first; where they show, their pixels are copied from the picture that holds
    // them, or drawn and kept there.
    size_t above = start;
    if (still && still->steps() > 0)
        above = std::max(start, static_cast<size_t>(std::lower_bound(which.begin(), which.end(),
                                                                     static_cast<int>(still->steps())) -
                                                    which.begin()));
    const bool base = above > start;
    const int strideWords = target.stride() / 4;
    Band band(target, clip.y0, clip.y1);
    auto draw = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            const DrawOp& op = list.ops[static_cast<size_t>(which[k])];
            if (op.bounds.intersected(clip).empty()) continue;
            switch (op.kind) {
            case DrawOp::Kind::Composite: composite(band, op, clip); break;
            case DrawOp::Kind::Paint:
                if (whole) paintWhole(band, op, clip);
                else paint(band, op, clip);
                break;
            case DrawOp::Kind::Fill: fill(band, op, clip); break;
            }
        }
    };
    if (!base || !still->restore(target.data(), strideWords, clip)) {
        if (clear && !covered) Picture::fillPixels(target.data(), strideWords, clip.x0, clip.y0, clip.x1, clip.y1, *clear);
        draw(start, above);
        if (base) {
            band.pixels(); // cairo's drawing is in the pixels
            still->keep(target.data(), strideWords, clip);
        }
    }
    draw(above, which.size());
}

} // namespace platform
