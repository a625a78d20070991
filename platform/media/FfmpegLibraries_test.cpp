/*
 * Checks that FFmpeg's libraries open where the test runs and that each pointer of the function
 * table was filled.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/media/FfmpegLibraries.h"

TEST(FfmpegLibraries, TheLibrariesOfTheBuildsVersionHaveEveryFunctionTheDecoderCalls) {
    std::string error;
    const auto* ff = platform::media::ffmpegLibraries(error);
    ASSERT_NE(ff, nullptr) << error;
#define GLIMMER_EXPECT_BOUND(name) EXPECT_NE(ff->name, nullptr) << #name;
    GLIMMER_FFMPEG_FUNCTIONS(GLIMMER_EXPECT_BOUND)
#undef GLIMMER_EXPECT_BOUND
}
