// The sprite OVER in WebAssembly's 128-bit vectors. Built with -msimd128 (this file alone, so that nothing else in a
// module depends on SIMD by accident); without it the file holds no row and the chooser keeps the plain code.
#include "platform/raster/SpriteOverKernel.h"

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace platform::sprite_over::kernel {

#ifdef __wasm_simd128__
namespace {

// Four pixels: each pixel's alpha spread over its bytes and inverted, the target's bytes multiplied by it into 16
// bits, rounded as pixman rounds ((t + (t >> 8)) >> 8 with t = x + 0x80, which never leaves 16 bits: t <= 65153),
// narrowed and added with saturation.
inline v128_t over4(v128_t sv, v128_t dv) {
    const v128_t ia = wasm_v128_not(wasm_i8x16_shuffle(sv, sv, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15));
    const v128_t c80 = wasm_i16x8_splat(0x80);
    v128_t lo = wasm_i16x8_add(wasm_u16x8_extmul_low_u8x16(dv, ia), c80);
    v128_t hi = wasm_i16x8_add(wasm_u16x8_extmul_high_u8x16(dv, ia), c80);
    lo = wasm_u16x8_shr(wasm_i16x8_add(lo, wasm_u16x8_shr(lo, 8)), 8);
    hi = wasm_u16x8_shr(wasm_i16x8_add(hi, wasm_u16x8_shr(hi, 8)), 8);
    return wasm_u8x16_add_sat(sv, wasm_u8x16_narrow_i16x8(lo, hi));
}

// A run, four pixels a step and the last one to three in one more. As in the other vector rows, all-clear steps
// are skipped and all-opaque ones store the source, which is what the arithmetic gives.
inline void rowSimd128(uint32_t* d, const uint32_t* s, int n) {
    const v128_t ones = wasm_i8x16_splat(-1);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const v128_t sv = wasm_v128_load(s + i);
        if (!wasm_v128_any_true(sv)) continue;
        // Every alpha byte 0xff: the byte mask's alpha bits (one in four), which browsers run as one instruction;
        // an unsigned compare of whole pixels costs several on x86.
        if ((wasm_i8x16_bitmask(wasm_i8x16_eq(sv, ones)) & 0x8888) == 0x8888) {
            wasm_v128_store(d + i, sv);
            continue;
        }
        wasm_v128_store(d + i, over4(sv, wasm_v128_load(d + i)));
    }
    // The last one to three pixels, loaded and stored lane by lane; the clear lanes left over leave nothing.
    if (i < n) {
        v128_t sv = wasm_i32x4_splat(0), dv = sv;
        sv = wasm_v128_load32_lane(s + i, sv, 0);
        dv = wasm_v128_load32_lane(d + i, dv, 0);
        if (i + 1 < n) {
            sv = wasm_v128_load32_lane(s + i + 1, sv, 1);
            dv = wasm_v128_load32_lane(d + i + 1, dv, 1);
        }
        if (i + 2 < n) {
            sv = wasm_v128_load32_lane(s + i + 2, sv, 2);
            dv = wasm_v128_load32_lane(d + i + 2, dv, 2);
        }
        const v128_t out = over4(sv, dv);
        wasm_v128_store32_lane(d + i, out, 0);
        if (i + 1 < n) wasm_v128_store32_lane(d + i + 1, out, 1);
        if (i + 2 < n) wasm_v128_store32_lane(d + i + 2, out, 2);
    }
}

void rowsSimd128(uint32_t* d, int dStride, const uint32_t* s, int sStride, const Picture::RowSpan* spans, int rows,
                 int a0, int a1) {
    rowsWith<rowSimd128>(d, dStride, s, sStride, spans, rows, a0, a1);
}

const Kernel kSimd128{InstructionSet::Simd128, rowSimd128, rowsSimd128};

} // namespace

const Kernel* simd128() { return &kSimd128; }
#else
const Kernel* simd128() { return nullptr; }
#endif

} // namespace platform::sprite_over::kernel
