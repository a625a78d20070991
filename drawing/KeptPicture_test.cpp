// The picture's file: what is written reads back the same, exactly, and a file of the version before reads as the
// picture it held; anything else (another file, an unknown version, a cut-off, a damaged byte, a forged field under
// a correct checksum) reads as nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "drawing/KeptPictureFixture_test.h"
#include "platform/testing/SamePixels.h"
#include "platform/testing/TestRuntime.h"

namespace {

bool samePixels(const platform::Picture& a, const platform::Picture& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.data() + y * (a.stride() / 4), b.data() + y * (b.stride() / 4), size_t(a.width()) * 4) != 0) return false;
    return true;
}

TEST(KeptPicture, WhatIsWrittenReadsBackExactly) {
    platform::testing::TestRuntime rt;
    const PictureModel p = SmallKeptPicture();
    const auto bytes = KeptPicture::Encode(p);
    std::string why;
    const auto back = KeptPicture::Decode(bytes, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_TRUE(back->SameAs(p));
    EXPECT_EQ(back->mode, PictureModel::Mode::Coloring);
    EXPECT_EQ(back->elements, p.elements);
    EXPECT_EQ(back->fills, p.fills);
    EXPECT_FALSE(back->base);
    ASSERT_TRUE(back->pixels);
    EXPECT_TRUE(samePixels(*back->pixels, *p.pixels));
    // Runs keep the layer small: 23 runs of three colours over 1,200 pixels take about 140 bytes, not 4,800.
    EXPECT_LT(bytes.size(), 16 + 40 + 3 * 19 + 4 + 2 * 21 + 9 + 23 * 6u);

    // Fills kept as pixels only stay pixels, under the fills made since.
    PictureModel layered = p;
    layered.base = layered.pixels;
    layered.pixels.reset();
    const auto again = KeptPicture::Decode(KeptPicture::Encode(layered));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->SameAs(layered));
    ASSERT_TRUE(again->base);

    PictureModel blank;
    blank.drawAreaWidth = 1080;
    blank.drawAreaHeight = 1320.06;
    const auto none = KeptPicture::Decode(KeptPicture::Encode(blank));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->elements.empty());
    EXPECT_FALSE(none->Filled());
    EXPECT_EQ(none->mode, PictureModel::Mode::Unchosen);
}

TEST(KeptPicture, AFileOfTheVersionBeforeReadsAsItsPictureWithItsLayerUnderNewFills) {
    platform::testing::TestRuntime rt;
    const PictureModel p = SmallKeptPicture();
    const auto bytes = KeptPicture::EncodeVersion1(p);
    EXPECT_EQ(bytes[4], 1);
    std::string why;
    const auto back = KeptPicture::Decode(bytes, &why);
    ASSERT_TRUE(back) << why;
    // Strokes were not kept then, nor were fills as touches.
    std::vector<PictureModel::Element> elements = p.elements;
    for (auto& e : elements) e.stroke = 0;
    EXPECT_EQ(back->elements, elements);
    EXPECT_TRUE(back->fills.empty());
    ASSERT_TRUE(back->base);
    EXPECT_TRUE(samePixels(*back->base, *p.pixels));
    EXPECT_EQ(back->page, 3);
    EXPECT_EQ(back->color, 0xFF20A0E0u);
    EXPECT_FALSE(back->pageAntialias);
}

// The payload of a good file, changed by `edit`, sealed again with a correct header.
std::vector<uint8_t> forged(const std::function<void(std::vector<uint8_t>&)>& edit, uint16_t version = KeptPicture::kVersion) {
    const auto p = SmallKeptPicture();
    auto bytes = version == 1 ? KeptPicture::EncodeVersion1(p) : KeptPicture::Encode(p);
    std::vector<uint8_t> payload(bytes.begin() + 16, bytes.end());
    edit(payload);
    return KeptPicture::Sealed(payload, version);
}

TEST(KeptPicture, AnythingButAWholePictureOfAKnownVersionReadsAsNothing) {
    platform::testing::TestRuntime rt;
    const auto good = KeptPicture::Encode(SmallKeptPicture());
    auto changed = [&](size_t at, uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    // Payload offsets: width 0, height 8, mode 16, brush 17, colour 18, page 22, anti-alias 26, count 27, elements 31
    // (19 bytes each here: brush, x, y, frame, a one-byte stroke), the fill count, the fills (21 bytes each: x, y,
    // colour, drag), the layer's kind and its runs. Version 1 has 18-byte elements and then the layer.
    const size_t firstElement = 31, fillCount = 31 + 3 * 19, firstFill = fillCount + 4, kind = firstFill + 2 * 21;
    const size_t v1Fills = 31 + 3 * 18;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 16)},
        {"cut off in the elements", std::vector<uint8_t>(good.begin(), good.begin() + 16 + 40)},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"a byte more", [&] { auto b = good; b.push_back(0); return b; }()},
        {"an unknown version", changed(4, 3)},
        {"version 0", changed(4, 0)},
        {"a damaged byte", changed(good.size() / 2, good[good.size() / 2] ^ 0x10)},
        {"a damaged checksum", changed(12, good[12] ^ 1)},
        {"unknown mode", forged([](auto& p) { p[16] = 3; })},
        {"brush look 0", forged([](auto& p) { p[17] = 0; })},
        {"element of look 17", forged([&](auto& p) { p[firstElement] = 17; })},
        {"element frame 32", forged([&](auto& p) { p[firstElement + 17] = 32; })},
        {"element place not a number", forged([&](auto& p) { std::memset(&p[firstElement + 1], 0xFF, 8); })},
        {"element stroke past 32 bits", forged([&](auto& p) {
             p[firstElement + 18] = 0xFF;
             p.insert(p.begin() + long(firstElement) + 19, {0xFF, 0xFF, 0xFF, 0x7F});
         })},
        {"more elements than bytes", forged([](auto& p) { p[27] = 0xFF; p[28] = 0xFF; })},
        {"more fills than bytes", forged([&](auto& p) { p[fillCount + 2] = 0xFF; })},
        {"fill place not a number", forged([&](auto& p) { std::memset(&p[firstFill], 0xFF, 8); })},
        {"fill drag 2", forged([&](auto& p) { p[firstFill + 20] = 2; })},
        {"layer kind 3", forged([&](auto& p) { p[kind] = 3; })},
        {"layer of another size", forged([&](auto& p) { p[kind + 1] = 41; })},
        {"layer that stops short", forged([](auto& p) { p.resize(p.size() - 5); })},
        {"trailing bytes", forged([](auto& p) { p.push_back(0); })},
        {"draw area not a number", forged([](auto& p) { std::memset(&p[0], 0xFF, 8); })},
        {"version 1: fills of another size", forged([&](auto& p) { p[v1Fills + 1] = 41; }, 1)},
        {"version 1: fills flag 2", forged([&](auto& p) { p[v1Fills] = 2; }, 1)},
        {"version 1: trailing bytes", forged([](auto& p) { p.push_back(0); }, 1)},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(KeptPicture::Decode(c.bytes, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    // A value that cannot be premultiplied (a colour channel above its alpha) is not a fill, in either version.
    auto bad = SmallKeptPicture();
    bad.pixels->data()[0] = 0x10FF0000;
    EXPECT_FALSE(KeptPicture::Decode(KeptPicture::Encode(bad)));
    EXPECT_FALSE(KeptPicture::Decode(KeptPicture::EncodeVersion1(bad)));
}

TEST(KeptPicture, TheLargestFileOfADrawAreaIsAFewTensOfMegabytes) {
    // A file bigger than this is not read at all; a real picture is far below it.
    const uint64_t cap = KeptPicture::MaxFileBytes(1080, 1320.06);
    EXPECT_GT(cap, KeptPicture::Encode(SmallKeptPicture()).size());
    EXPECT_LT(cap, uint64_t(256) << 20);
}

} // namespace
