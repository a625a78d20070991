/*
 * Tests the thumbnails through real files and their cache. The fixture saves a two-coloured
 * picture of 400 x 500, so the size and colours of a result tell where it came from. The first
 * test follows one cached file as it is made, used, damaged, made again and forgotten, so its
 * steps depend on their order. The others cover input that is refused and, without files, the
 * averaging itself.
 */
#include "gallery/Thumbnail.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/raster/Picture.h"
#include "platform/testing/TestRuntime.h"

namespace fs = std::filesystem;

namespace {
struct ThumbnailTest : ::testing::Test {
    platform::testing::TestRuntime rt;
    fs::path cache = rt.storageDir() / "thumbnails";
    fs::path picture = rt.storageDir() / "Glimmer 2026-01-01 00-00-00.png";
    void SetUp() override {
        // Left half red, right half blue: a shrunk copy keeps both halves.
        auto p = platform::Picture::create(400, 500, 0xFF0000FF);
        p->fillRect(0, 0, 200, 500, 0xFFFF0000);
        ASSERT_TRUE(rt.storage().writeBytes(picture, p->encodePng()));
    }
};
} // namespace

TEST_F(ThumbnailTest, MadeOnceKeptInTheCacheAndMadeAgainWhenTheCachedOneIsDamaged) {
    auto thumb = thumbnail::load(rt.storage(), cache, picture, 100, 100);
    ASSERT_TRUE(thumb);
    // The box allows 100/400 = 0.25 across and 100/500 = 0.2 down; the smaller gives 80 x 100. The
    // colours then meet at column 40, well away from the columns 10 and 70 checked below.
    EXPECT_EQ(thumb->width(), 80) << "fits the box with its proportions kept";
    EXPECT_EQ(thumb->height(), 100);
    EXPECT_EQ(thumb->getPixel32(10, 50), 0xFFFF0000u);
    EXPECT_EQ(thumb->getPixel32(70, 50), 0xFF0000FFu);
    const fs::path cached = thumbnail::cachedFile(cache, picture, 100, 100);
    ASSERT_TRUE(fs::exists(cached));

    // Read from the cache: the picture itself is no longer needed.
    fs::rename(picture, picture.string() + ".away");
    ASSERT_TRUE(thumbnail::load(rt.storage(), cache, picture, 100, 100));
    // Put back because the damaged files below can only be replaced from the picture.
    fs::rename(picture.string() + ".away", picture);

    // The third has a correct signature but only 17 bytes, fewer than the 24 that the header check
    // needs.
    for (const std::string& damage : {std::string("not a png"), std::string(), std::string("\x89PNG\r\n\x1a\n", 8) + "cut short"}) {
        std::ofstream(cached, std::ios::binary | std::ios::trunc) << damage;
        auto again = thumbnail::load(rt.storage(), cache, picture, 100, 100);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->getPixel32(70, 50), 0xFF0000FFu);
        EXPECT_TRUE(platform::Picture::decodePng(*rt.storage().readBytes(cached, thumbnail::kThumbnailCapBytes))) << "the cache holds a good one again";
    }
    // A cached one larger than its box is not ours either.
    ASSERT_TRUE(rt.storage().writeBytes(cached, platform::Picture::create(300, 300, 0xFF00FF00)->encodePng()));
    // The green picture decodes well, so only its size of 300 x 300 can rule it out. Red shows
    // that the thumbnail came from the saved picture.
    EXPECT_EQ(thumbnail::load(rt.storage(), cache, picture, 100, 100)->getPixel32(10, 50), 0xFFFF0000u);

    thumbnail::forget(rt.storage(), cache, picture);
    EXPECT_TRUE(rt.storage().list(cache).empty());
}

TEST_F(ThumbnailTest, NothingForWhatIsNoPictureOrTooLargeToDecode) {
    const fs::path bad = rt.storageDir() / "bad.png";
    // A PNG header that asks for 100000 x 100000 pixels: refused before anything is decoded.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0", 29);
    int w = 0, h = 0;
    // The bytes 00 01 86 A0 are 100000, above the limit of 8192. The text is built with its length
    // because it holds zero bytes, and its 29 bytes pass the length check, so the size alone
    // causes the refusal.
    EXPECT_FALSE(thumbnail::pngSize(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(huge.data()), huge.size()), w, h));
    for (const std::string& content : {huge, std::string("GIF89a"), std::string()}) {
        std::ofstream(bad, std::ios::binary | std::ios::trunc) << content;
        // `load` finds nothing cached, reads the file and stops at the header check, before
        // anything is shrunk or written.
        EXPECT_FALSE(thumbnail::load(rt.storage(), cache, bad, 100, 100));
    }
    EXPECT_FALSE(thumbnail::load(rt.storage(), cache, rt.storageDir() / "missing.png", 100, 100));
    EXPECT_TRUE(rt.storage().list(cache).empty()) << "nothing cached for them";
}

TEST(Thumbnail, ShrinkingAveragesThePixelsEachCovers) {
    // Each of the two target pixels covers a block of 2 x 2, and both white pixels lie in the left
    // one. Their sum in a colour channel is 510, and (510 + 2) / 4 gives 128, which is 0x80; alpha
    // stays 255.
    auto p = platform::Picture::create(4, 2, 0xFF000000);
    p->setPixel32(0, 0, 0xFFFFFFFF);
    p->setPixel32(1, 1, 0xFFFFFFFF);
    auto t = thumbnail::shrink(*p, 2, 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 1);
    EXPECT_EQ(t->getPixel32(0, 0), 0xFF808080u) << "half of the four white";
    EXPECT_EQ(t->getPixel32(1, 0), 0xFF000000u);
    // Never enlarged.
    EXPECT_EQ(thumbnail::shrink(*p, 40, 40)->width(), 4);
}
