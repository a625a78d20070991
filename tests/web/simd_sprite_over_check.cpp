// The web build's sprite rows against the plain row, in node, without a test library: every source byte with every
// alpha over every target byte, and runs of every length from every offset. Exits non-zero at the first difference.
// em++ -std=c++20 -O2 -pthread -I. -DGLIMMER_WEB_SIMD=1 tests/web/simd_sprite_over_check.cpp
//   platform/raster/SpriteOver.cpp platform/raster/web/SpriteOverSimd128.cpp (that one with -msimd128)
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/raster/SpriteOver.h"

using namespace platform::sprite_over;

namespace {

int failures = 0;

void expectSame(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got, const char* what, InstructionSet set,
                unsigned a, unsigned b) {
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i]) {
            if (++failures <= 10) // the first few tell what is wrong
                std::printf("%s: %s differs at %zu (%u, %u): %08x, plain %08x\n", what, name(set), i, a, b, got[i], want[i]);
            return;
        }
}

// Each channel's result depends only on its source byte, the source alpha and its target byte: the red channel
// takes every triple, the others vary with it so that neighbouring pixels differ. Source bytes above the alpha (not
// a valid premultiplied value, as a damaged picture may hold) are among them.
void everyByte(InstructionSet set) {
    std::vector<uint32_t> s(256), plain(256), ours(256);
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c) {
            for (uint32_t x = 0; x < 256; ++x) {
                s[x] = a << 24 | c << 16 | (c ^ x) << 8 | (x & 1 ? c : 0);
                plain[x] = ours[x] = x << 24 | x << 16 | (255 - x) << 8 | (x * 7 & 255);
            }
            row(InstructionSet::Plain, plain.data(), s.data(), 256);
            row(set, ours.data(), s.data(), 256);
            expectSame(plain, ours, "every byte", set, a, c);
        }
}

// Runs of 0 to 70 pixels starting at every offset of a vector, with clear and opaque pixels often, as in sprites;
// the target's pixels outside the run must stay.
void everyLength(InstructionSet set) {
    std::mt19937 rng(7);
    auto pixel = [&] {
        const uint32_t kind = rng() % 8;
        return kind == 0 ? 0u : kind == 1 ? (rng() | 0xff000000u) : static_cast<uint32_t>(rng());
    };
    for (int n = 0; n <= 70; ++n)
        for (int at = 0; at < 8; ++at) {
            std::vector<uint32_t> s(static_cast<size_t>(n)), plain(static_cast<size_t>(n + 16));
            for (auto& p : s) p = pixel();
            for (auto& p : plain) p = pixel();
            auto ours = plain;
            row(InstructionSet::Plain, plain.data() + at, s.data(), n);
            row(set, ours.data() + at, s.data(), n);
            expectSame(plain, ours, "every length", set, static_cast<unsigned>(n), static_cast<unsigned>(at));
        }
}

} // namespace

int main() {
    const auto& sets = available();
    for (InstructionSet set : sets) {
        everyByte(set);
        everyLength(set);
    }
#if GLIMMER_WEB_SIMD
    const InstructionSet want = InstructionSet::Simd128;
#else
    const InstructionSet want = InstructionSet::Plain;
#endif
    if (chosen() != want || sets.front() != InstructionSet::Plain || sets.back() != want) {
        std::printf("chosen: %s, expected %s\n", name(chosen()), name(want));
        ++failures;
    }
    std::printf("%s: %zu instruction sets, %s chosen, %d failures\n", failures ? "FAILED" : "passed", sets.size(),
                name(chosen()), failures);
    return failures ? 1 : 0;
}
