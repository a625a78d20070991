#pragma once
// What every instruction set's sprite OVER code shares: the plain pixel arithmetic that the vector rows fall back to
// for their last pixels, the loop over a composite's rows, and the record the chooser keeps for each set. Used by
// SpriteOver.cpp and by the rows that live in files of their own (they need compiler options of their own).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/raster/Picture.h"
#include "platform/raster/SpriteOver.h"

namespace platform::sprite_over::kernel {

// pixman's rounding of a * b / 255 for bytes.
inline uint32_t mulUn8(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t overPixel(uint32_t s, uint32_t d) {
    const uint32_t ia = 255 - (s >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t v = ((s >> shift) & 255) + mulUn8((d >> shift) & 255, ia);
        out |= std::min<uint32_t>(v, 255) << shift;
    }
    return out;
}

inline void rowPlain(uint32_t* d, const uint32_t* s, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t sp = s[i];
        if (sp == 0) continue;
        d[i] = (sp >> 24) == 255 ? sp : overPixel(sp, d[i]);
    }
}

// Every row of a composite through one row function; inlined into each instruction set's copy, so that the row
// function is inlined there with that set's instructions.
// `d`: the target at the picture's column `a0`; `s`: the picture's row, from column 0.
template <void Row(uint32_t*, const uint32_t*, int)>
__attribute__((always_inline)) inline void rowsWith(uint32_t* d, int dStride, const uint32_t* s, int sStride,
                                                    const Picture::RowSpan* spans, int rows, int a0, int a1) {
    for (int r = 0; r < rows; ++r) {
        const int a = std::max(spans[r].x0, a0), b = std::min(spans[r].x1, a1);
        if (a < b) Row(d + static_cast<ptrdiff_t>(r) * dStride + (a - a0), s + static_cast<ptrdiff_t>(r) * sStride + a, b - a);
    }
}

using RowFn = void (*)(uint32_t*, const uint32_t*, int);
using RowsFn = void (*)(uint32_t*, int, const uint32_t*, int, const Picture::RowSpan*, int, int, int);
struct Kernel {
    InstructionSet set;
    RowFn row;
    RowsFn rows;
};

// The web build's WebAssembly SIMD128 code (platform/raster/web/), or null in a module built without SIMD.
const Kernel* simd128();

} // namespace platform::sprite_over::kernel
