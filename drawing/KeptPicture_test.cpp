// The kept picture's file: what is written reads back the same, exactly; anything else (another file, another
// version, a cut-off, a damaged byte, a forged field under a correct checksum) reads as nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "drawing/KeptPictureFixture_test.h"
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
    const KeptPicture p = SmallKeptPicture();
    const auto bytes = p.Encode();
    std::string why;
    const auto back = KeptPicture::Decode(bytes, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->drawAreaWidth, 40.5);
    EXPECT_EQ(back->drawAreaHeight, 30);
    EXPECT_EQ(back->mode, KeptPicture::Mode::Coloring);
    EXPECT_EQ(back->brush, 4);
    EXPECT_EQ(back->color, 0xFF20A0E0u);
    EXPECT_EQ(back->page, 3);
    EXPECT_FALSE(back->pageAntialias);
    EXPECT_EQ(back->elements, p.elements);
    ASSERT_TRUE(back->fills);
    EXPECT_TRUE(samePixels(*back->fills, *p.fills));
    EXPECT_EQ(back->fills->data()[29 * (back->fills->stride() / 4) + 39], p.fills->data()[29 * (p.fills->stride() / 4) + 39]);
    // Runs keep fills small: 23 runs of three colours over 1,200 pixels take about 140 bytes, not 4,800.
    EXPECT_LT(bytes.size(), 16 + 40 + 3 * 18 + 23 * 6u);

    KeptPicture blank;
    blank.drawAreaWidth = 1080;
    blank.drawAreaHeight = 1320.06;
    const auto none = KeptPicture::Decode(blank.Encode());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->elements.empty());
    EXPECT_FALSE(none->fills);
    EXPECT_EQ(none->mode, KeptPicture::Mode::Unchosen);
}

// The payload of a good file, changed by `edit`, sealed again with a correct header.
std::vector<uint8_t> forged(const std::function<void(std::vector<uint8_t>&)>& edit) {
    auto bytes = SmallKeptPicture().Encode();
    std::vector<uint8_t> payload(bytes.begin() + 16, bytes.end());
    edit(payload);
    return KeptPicture::Sealed(payload);
}

TEST(KeptPicture, AnythingButAWholePictureOfThisVersionReadsAsNothing) {
    platform::testing::TestRuntime rt;
    const auto good = SmallKeptPicture().Encode();
    auto changed = [&](size_t at, uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    // Payload offsets: width 0, height 8, mode 16, brush 17, colour 18, page 22, anti-alias 26, count 27, elements 31
    // (18 bytes each: brush, x, y, frame), then the fills.
    const size_t firstElement = 31, fills = 31 + 3 * 18;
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
        {"another version", changed(4, 2)},
        {"a damaged byte", changed(good.size() / 2, good[good.size() / 2] ^ 0x10)},
        {"a damaged checksum", changed(12, good[12] ^ 1)},
        {"unknown mode", forged([](auto& p) { p[16] = 3; })},
        {"brush look 0", forged([](auto& p) { p[17] = 0; })},
        {"element of look 17", forged([&](auto& p) { p[firstElement] = 17; })},
        {"element frame 32", forged([&](auto& p) { p[firstElement + 17] = 32; })},
        {"element place not a number", forged([&](auto& p) { std::memset(&p[firstElement + 1], 0xFF, 8); })},
        {"more elements than bytes", forged([](auto& p) { p[27] = 0xFF; p[28] = 0xFF; })},
        {"fills of another size", forged([&](auto& p) { p[fills + 1] = 41; })},
        {"fills that stop short", forged([](auto& p) { p.resize(p.size() - 5); })},
        {"fills flag 2", forged([&](auto& p) { p[fills] = 2; })},
        {"trailing bytes", forged([](auto& p) { p.push_back(0); })},
        {"draw area not a number", forged([](auto& p) { std::memset(&p[0], 0xFF, 8); })},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(KeptPicture::Decode(c.bytes, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    // A value that cannot be premultiplied (a colour channel above its alpha) is not a fill.
    auto bad = SmallKeptPicture();
    bad.fills->data()[0] = 0x10FF0000;
    EXPECT_FALSE(KeptPicture::Decode(bad.Encode()));
}

} // namespace
