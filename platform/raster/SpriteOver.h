#pragma once
#include <cstdint>
#include <vector>

#include "platform/raster/Picture.h"

namespace platform {

// Premultiplied OVER for whole-pixel composites at full opacity, the renderer's hottest path: thousands of round
// brush sprites per frame, about half of whose pixels are fully transparent. Only the pixels inside each row's
// visible run (Picture::rowSpans) are read and written. Every result equals pixman's OVER bit for bit
// (d = s + d * (255 - alpha(s)) / 255, rounded as pixman rounds, saturated), so either may draw any pixel.
namespace sprite_over {

// The code that does the work: plain C++ one pixel at a time, or the vector instructions of x86-64 (AVX2, AVX-512),
// ARM64 (NEON) or WebAssembly (SIMD128). The widest one the processor runs is chosen once, when the program starts.
// WebAssembly has no run-time test: a module holds SIMD128 code only when it was built for it, and a browser
// without SIMD refuses the whole module, so the web build that has it always runs it.
enum class InstructionSet : uint8_t { Plain, Avx2, Neon, Avx512, Simd128 };
const char* name(InstructionSet set);
// The instruction sets this processor runs, Plain first.
const std::vector<InstructionSet>& available();
// The one chosen at start, which the calls without an instruction set use.
InstructionSet chosen();

// Composites the part [x0, x1) x [y0, y1) of the target (target coordinates) of `src` placed with its top-left
// pixel at (x, y). `rows` is the target's row `firstRow`; `strideWords` its row length in pixels.
void composite(uint32_t* rows, int strideWords, int firstRow, const Picture& src, int x, int y, int x0, int y0, int x1,
               int y1);
// The same with the given instruction set, which must be one of available().
void composite(InstructionSet set, uint32_t* rows, int strideWords, int firstRow, const Picture& src, int x, int y, int x0,
               int y0, int x1, int y1);

// One run of `n` pixels with the given instruction set: d[i] = s[i] OVER d[i].
void row(InstructionSet set, uint32_t* d, const uint32_t* s, int n);

} // namespace sprite_over
} // namespace platform
