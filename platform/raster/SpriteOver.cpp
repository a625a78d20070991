#include "platform/raster/SpriteOver.h"

#include <algorithm>
#include <cstddef>

#include "platform/raster/SpriteOverKernel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GLIMMER_SPRITE_OVER_AVX2 1
#endif
#if defined(__aarch64__)
#include <arm_neon.h>
#define GLIMMER_SPRITE_OVER_NEON 1
#endif

namespace platform::sprite_over {

namespace {

using kernel::Kernel;
using kernel::RowFn;
using kernel::RowsFn;
using kernel::rowPlain;
using kernel::rowsWith;

void rowsPlain(uint32_t* d, int dStride, const uint32_t* s, int sStride, const Picture::RowSpan* spans, int rows, int a0,
               int a1) {
    rowsWith<rowPlain>(d, dStride, s, sStride, spans, rows, a0, a1);
}

#ifdef GLIMMER_SPRITE_OVER_AVX2
#define GLIMMER_AVX2 __attribute__((target("avx2")))

// Eight pixels: the inverse alpha spread over each pixel's bytes, multiplied in 16 bits with pixman's rounding
// ((t + 0x80) * 0x101 >> 16), packed, added with saturation.
GLIMMER_AVX2 inline __m256i over8(__m256i sv, __m256i dv) {
    const __m256i alphaBytes = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7, 7, 7,
                                                7, 11, 11, 11, 11, 15, 15, 15, 15);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c80 = _mm256_set1_epi16(0x80), c101 = _mm256_set1_epi16(0x101);
    const __m256i ia = _mm256_xor_si256(_mm256_shuffle_epi8(sv, alphaBytes), _mm256_set1_epi8(-1));
    __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi8(ia, zero));
    __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi8(ia, zero));
    lo = _mm256_mulhi_epu16(_mm256_adds_epu16(lo, c80), c101);
    hi = _mm256_mulhi_epu16(_mm256_adds_epu16(hi, c80), c101);
    return _mm256_adds_epu8(sv, _mm256_packus_epi16(lo, hi));
}

// A run, eight pixels a step; the last step (fewer than eight) loads and stores only its pixels. Steps whose
// source is all clear are skipped and all-opaque ones store the source, which is what the arithmetic gives.
GLIMMER_AVX2 inline void rowAvx2(uint32_t* d, const uint32_t* s, int n) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (_mm256_testz_si256(sv, sv)) continue;
        __m256i* dp = reinterpret_cast<__m256i*>(d + i);
        if (_mm256_testc_si256(sv, alphaMask)) { // every alpha byte 0xff
            _mm256_storeu_si256(dp, sv);
            continue;
        }
        _mm256_storeu_si256(dp, over8(sv, _mm256_loadu_si256(dp)));
    }
    if (i < n) {
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), lanes);
        if (_mm256_testz_si256(sv, sv)) return;
        int* dp = reinterpret_cast<int*>(d + i);
        _mm256_maskstore_epi32(dp, lanes, over8(sv, _mm256_maskload_epi32(dp, lanes)));
    }
}

GLIMMER_AVX2 void rowsAvx2(uint32_t* d, int dStride, const uint32_t* s, int sStride, const Picture::RowSpan* spans,
                           int rows, int a0, int a1) {
    rowsWith<rowAvx2>(d, dStride, s, sStride, spans, rows, a0, a1);
}

#define GLIMMER_AVX512 __attribute__((target("avx512f,avx512bw")))

// Sixteen pixels, the same arithmetic as over8 (the byte shuffles and packs work within each 128-bit lane alike).
GLIMMER_AVX512 inline __m512i over16(__m512i sv, __m512i dv) {
    const __m512i alphaBytes = _mm512_set4_epi32(0x0f0f0f0f, 0x0b0b0b0b, 0x07070707, 0x03030303); // each lane's alphas
    const __m512i zero = _mm512_setzero_si512();
    const __m512i c80 = _mm512_set1_epi16(0x80), c101 = _mm512_set1_epi16(0x101);
    const __m512i ia = _mm512_xor_si512(_mm512_shuffle_epi8(sv, alphaBytes), _mm512_set1_epi8(-1));
    __m512i lo = _mm512_mullo_epi16(_mm512_unpacklo_epi8(dv, zero), _mm512_unpacklo_epi8(ia, zero));
    __m512i hi = _mm512_mullo_epi16(_mm512_unpackhi_epi8(dv, zero), _mm512_unpackhi_epi8(ia, zero));
    lo = _mm512_mulhi_epu16(_mm512_adds_epu16(lo, c80), c101);
    hi = _mm512_mulhi_epu16(_mm512_adds_epu16(hi, c80), c101);
    return _mm512_adds_epu8(sv, _mm512_packus_epi16(lo, hi));
}

// A run, sixteen pixels a step; the last step's pixels through a mask. All-clear steps are skipped and all-opaque
// ones store the source, as in the AVX2 code.
GLIMMER_AVX512 inline void rowAvx512(uint32_t* d, const uint32_t* s, int n) {
    const __m512i opaque = _mm512_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i sv = _mm512_loadu_si512(s + i);
        if (_mm512_test_epi32_mask(sv, sv) == 0) continue;
        if (_mm512_cmpge_epu32_mask(sv, opaque) == 0xffff) { // every alpha byte 0xff
            _mm512_storeu_si512(d + i, sv);
            continue;
        }
        _mm512_storeu_si512(d + i, over16(sv, _mm512_loadu_si512(d + i)));
    }
    if (i < n) {
        const __mmask16 lanes = static_cast<__mmask16>((1u << (n - i)) - 1);
        const __m512i sv = _mm512_maskz_loadu_epi32(lanes, s + i);
        if (_mm512_test_epi32_mask(sv, sv) == 0) return;
        _mm512_mask_storeu_epi32(d + i, lanes, over16(sv, _mm512_maskz_loadu_epi32(lanes, d + i)));
    }
}

GLIMMER_AVX512 void rowsAvx512(uint32_t* d, int dStride, const uint32_t* s, int sStride, const Picture::RowSpan* spans,
                               int rows, int a0, int a1) {
    rowsWith<rowAvx512>(d, dStride, s, sStride, spans, rows, a0, a1);
}
#endif

#ifdef GLIMMER_SPRITE_OVER_NEON
// Four pixels: each pixel's alpha spread over its bytes and inverted, multiplied into 16 bits, rounded as pixman
// rounds ((t + (t >> 8)) >> 8 with t = x + 0x80, which is the rounding shift-add and rounding narrow below), added
// with saturation.
inline uint8x16_t over4(uint8x16_t sv, uint8x16_t dv) {
    static const uint8_t alphaBytes[16] = {3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
    const uint8x16_t ia = vmvnq_u8(vqtbl1q_u8(sv, vld1q_u8(alphaBytes)));
    const uint16x8_t lo = vmull_u8(vget_low_u8(dv), vget_low_u8(ia));
    const uint16x8_t hi = vmull_high_u8(dv, ia);
    const uint8x16_t scaled = vcombine_u8(vrshrn_n_u16(vrsraq_n_u16(lo, lo, 8), 8), vrshrn_n_u16(vrsraq_n_u16(hi, hi, 8), 8));
    return vqaddq_u8(sv, scaled);
}

// A run, four pixels a step, the last one to three pixels in plain code. As in the AVX2 code, all-clear steps are
// skipped and all-opaque ones store the source.
inline void rowNeon(uint32_t* d, const uint32_t* s, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32x4_t sw = vld1q_u32(s + i);
        if (vmaxvq_u32(sw) == 0) continue;
        if (vminvq_u32(sw) >= 0xff000000u) { // every alpha byte 0xff
            vst1q_u32(d + i, sw);
            continue;
        }
        const uint8x16_t out = over4(vreinterpretq_u8_u32(sw), vreinterpretq_u8_u32(vld1q_u32(d + i)));
        vst1q_u32(d + i, vreinterpretq_u32_u8(out));
    }
    rowPlain(d + i, s + i, n - i);
}

void rowsNeon(uint32_t* d, int dStride, const uint32_t* s, int sStride, const Picture::RowSpan* spans, int rows, int a0,
              int a1) {
    rowsWith<rowNeon>(d, dStride, s, sStride, spans, rows, a0, a1);
}
#endif

// Every instruction set this processor runs, plain first and the widest last.
std::vector<Kernel> runnable() {
    std::vector<Kernel> k{{InstructionSet::Plain, rowPlain, rowsPlain}};
#ifdef GLIMMER_SPRITE_OVER_AVX2
    if (__builtin_cpu_supports("avx2")) k.push_back({InstructionSet::Avx2, rowAvx2, rowsAvx2});
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        k.push_back({InstructionSet::Avx512, rowAvx512, rowsAvx512});
#endif
#ifdef GLIMMER_SPRITE_OVER_NEON
    k.push_back({InstructionSet::Neon, rowNeon, rowsNeon}); // every ARM64 processor has it
#endif
#ifdef __EMSCRIPTEN__
    if (const Kernel* simd = kernel::simd128()) k.push_back(*simd); // present when the module was built with SIMD
#endif
    return k;
}

const std::vector<Kernel>& kernels() {
    static const std::vector<Kernel> k = runnable();
    return k;
}

// Chosen when the program starts; the renderer's calls go straight through it.
const Kernel active = kernels().back();

const Kernel& kernelFor(InstructionSet set) {
    for (const auto& k : kernels())
        if (k.set == set) return k;
    return kernels().front();
}

} // namespace

const char* name(InstructionSet set) {
    switch (set) {
    case InstructionSet::Avx2: return "AVX2";
    case InstructionSet::Avx512: return "AVX-512";
    case InstructionSet::Neon: return "NEON";
    case InstructionSet::Simd128: return "SIMD128";
    case InstructionSet::Plain: break;
    }
    return "plain";
}

const std::vector<InstructionSet>& available() {
    static const std::vector<InstructionSet> sets = [] {
        std::vector<InstructionSet> v;
        for (const auto& k : kernels()) v.push_back(k.set);
        return v;
    }();
    return sets;
}

InstructionSet chosen() { return active.set; }

void row(InstructionSet set, uint32_t* d, const uint32_t* s, int n) { kernelFor(set).row(d, s, n); }

namespace {
inline void compositeWith(RowsFn rows, uint32_t* target, int strideWords, int firstRow, const Picture& src, int x, int y,
                          int x0, int y0, int x1, int y1) {
    const auto& spans = src.rowSpans();
    const int srcWords = src.stride() / 4;
    y0 = std::max(y0, y);
    y1 = std::min(y1, y + src.height());
    x0 = std::max(x0, x);
    x1 = std::min(x1, x + src.width());
    if (y0 >= y1 || x0 >= x1) return;
    // Columns from here on are the picture's: [a0, a1) is the part drawn, d the target at column a0.
    const int a0 = x0 - x, a1 = x1 - x;
    uint32_t* d = target + static_cast<ptrdiff_t>(y0 - firstRow) * strideWords + x0;
    const uint32_t* s = src.data() + static_cast<ptrdiff_t>(y0 - y) * srcWords;
    rows(d, strideWords, s, srcWords, spans.data() + (y0 - y), y1 - y0, a0, a1);
}
} // namespace

void composite(uint32_t* rows, int strideWords, int firstRow, const Picture& src, int x, int y, int x0, int y0, int x1,
               int y1) {
    compositeWith(active.rows, rows, strideWords, firstRow, src, x, y, x0, y0, x1, y1);
}

void composite(InstructionSet set, uint32_t* rows, int strideWords, int firstRow, const Picture& src, int x, int y, int x0,
               int y0, int x1, int y1) {
    compositeWith(kernelFor(set).rows, rows, strideWords, firstRow, src, x, y, x0, y0, x1, y1);
}

} // namespace platform::sprite_over
