// Runs every fuzz target of this folder briefly (see platform/testing/FuzzDriver.h).
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/raster/Picture.h"
#include "platform/testing/FuzzDriver.h"

// Runs the thumbnail fuzz target from three seeds: a whole PNG, its cut-off start and a
// hand-written header.
extern "C" int Thumbnail_fuzz_entry(const uint8_t*, size_t);

TEST(Fuzz, Thumbnail) {
    const auto png = platform::Picture::create(20, 10, 0xFFFF4F7B)->encodePng();
    const std::string good(png.begin(), png.end());
    // The explicit length 24 keeps the zero bytes, which would otherwise end the string early.
    platform::testing::runFuzzTarget(Thumbnail_fuzz_entry,
                                     {good, good.substr(0, 40), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x7f\xff\xff\xff\0\0\0\x01", 24)},
                                     300);
}
