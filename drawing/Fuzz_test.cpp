// Runs every fuzz target of this folder briefly (see platform/testing/FuzzDriver.h).
#include <cstdint>

#include <gtest/gtest.h>

#include "drawing/KeptPictureFixture_test.h"
#include "platform/testing/FuzzDriver.h"

extern "C" int KeptPicture_fuzz_entry(const uint8_t*, size_t);

TEST(Fuzz, KeptPicture) {
    // With just the draw area's size set, this picture gives the fuzzer a shorter seed beside the
    // small kept picture, which goes in twice: in the current layout and in that of version 1.
    PictureModel bare;
    bare.drawAreaWidth = 8;
    bare.drawAreaHeight = 8;
    platform::testing::runFuzzTarget(KeptPicture_fuzz_entry,
                                     {AsText(KeptPicture::Encode(SmallKeptPicture())), AsText(KeptPicture::Encode(bare)),
                                      AsText(KeptPicture::EncodeVersion1(SmallKeptPicture()))},
                                     4000);
}
