// Damaged media in bulk: every picture and video format, cut, flipped and spliced at random (with fixed seeds),
// must fail or decode within the limits, never crash or hang. Some damage is harmless (a changed pixel, a dropped
// trailer), so a round may decode. And a frame decoded into a picture handed back is the frame a new one holds.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "platform/media/MediaDecoder.h"
#include "platform/testing/MediaFixtures.h"

namespace fs = std::filesystem;
namespace fx = platform::testing;
using namespace platform::media;

namespace {

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string mutate(std::string s, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const size_t pos = rng() % s.size();
        switch (rng() % 4) {
        case 0: // a few bytes changed
            for (int k = 0; k < 4; ++k) s[(pos + k) % s.size()] = static_cast<char>(rng());
            break;
        case 1: // a run dropped
            s.erase(pos, 1 + rng() % 256);
            break;
        case 2: // a run repeated elsewhere
            s.insert(rng() % s.size(), s.substr(pos, 1 + rng() % 256));
            break;
        default: // cut short
            s.resize(pos);
            break;
        }
    }
    return s;
}

} // namespace

TEST(MediaDecoderMutations, DamagedFilesFailOrDecodeWithinTheLimits) {
    const fs::path dir = fs::temp_directory_path() / ("glimmer-media-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    MediaLimits limits;
    limits.maxPixels = 1024 * 1024;
    limits.maxSide = 2048;
    std::mt19937 rng(7);
    for (const std::string ext : {"png", "jpg", "gif", "mp4", "avi", "flv"}) {
        const bool video = ext == "mp4" || ext == "avi" || ext == "flv";
        const fs::path good = dir / ("good." + ext);
        ASSERT_TRUE(video ? fx::writeTestVideo(good, ext, 160, 120, 8, 25) : fx::writeTestImage(good, ext, 120, 90, 0x3366CC));
        const std::string bytes = readBytes(good);
        for (int round = 0; round < 200; ++round) {
            const fs::path bad = dir / ("bad." + ext);
            std::ofstream(bad, std::ios::binary | std::ios::trunc) << mutate(bytes, rng);
            std::string error;
            if (!video) {
                auto pic = decodeImageFile(bad, limits, error);
                EXPECT_TRUE(pic || !error.empty()) << ext << " round " << round;
                if (pic) {
                    EXPECT_LE(static_cast<int64_t>(pic->width()) * pic->height(), limits.maxPixels);
                }
                continue;
            }
            auto d = MediaDecoder::open(bad, MediaKind::Video, limits, error);
            if (!d) {
                EXPECT_FALSE(error.empty()) << ext << " round " << round;
                continue;
            }
            // Two passes through whatever is left of the clip, as a looping player would go.
            for (int pass = 0; pass < 2; ++pass) {
                for (int frames = 0; frames < 40; ++frames) {
                    auto f = d->next(error);
                    if (!f) break;
                    EXPECT_LE(f->picture->width(), limits.maxVideoSide);
                    EXPECT_LE(f->picture->height(), limits.maxVideoSide);
                }
                if (!error.empty() || !d->rewind(error)) break;
            }
        }
    }
    fs::remove_all(dir);
}

// A picture file is judged by its size first: a sparse one of 1 GB behind a PNG or JPEG signature (its demuxer
// would gather it whole, gigabytes of memory) is refused at once, one just within the cap still decodes.
TEST(MediaDecoderLimits, APictureFileLargerThanTheCapIsRefusedBeforeItIsRead) {
    const fs::path dir = fs::temp_directory_path() / ("glimmer-media-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    MediaLimits limits;
    for (const std::string ext : {"png", "jpg"}) {
        const fs::path file = dir / ("giant." + ext);
        ASSERT_TRUE(fx::writeTestImage(file, ext, 120, 90, 0x3366CC));
        std::string error;
        limits.maxPictureFileBytes = int64_t(fs::file_size(file));
        EXPECT_TRUE(decodeImageFile(file, limits, error)) << ext << ": " << error;
        limits.maxPictureFileBytes -= 1;
        EXPECT_FALSE(decodeImageFile(file, limits, error)) << ext;
        limits = MediaLimits{};
        fs::resize_file(file, uint64_t(1) << 30);
        EXPECT_FALSE(decodeImageFile(file, limits, error)) << ext;
        EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

TEST(MediaDecoderReuse, AFrameIsWrittenIntoAHandedBackPictureOnlyWhenNothingElseHoldsIt) {
    const fs::path dir = fs::temp_directory_path() / ("glimmer-reuse-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const fs::path clip = dir / "clip.mp4";
    ASSERT_TRUE(fx::writeTestVideo(clip, "mp4", 160, 120, 6, 25));
    std::string error;
    auto reused = MediaDecoder::open(clip, MediaKind::Video, {}, error);
    auto fresh = MediaDecoder::open(clip, MediaKind::Video, {}, error);
    ASSERT_TRUE(reused && fresh) << error;

    auto first = reused->next(error);
    ASSERT_TRUE(first) << error;
    ASSERT_TRUE(fresh->next(error));
    // Handed back alone: the next frame lands in it, whole, as a new version.
    const platform::Picture* kept = first->picture.get();
    const uint64_t version = first->picture->version();
    auto second = reused->next(error, std::move(first->picture));
    auto secondFresh = fresh->next(error);
    ASSERT_TRUE(second && secondFresh) << error;
    EXPECT_EQ(second->picture.get(), kept);
    EXPECT_GT(second->picture->version(), version);
    EXPECT_EQ(fx::frameNumberOf(*second->picture), fx::frameNumberOf(*secondFresh->picture));
    EXPECT_EQ(std::memcmp(second->picture->data(), secondFresh->picture->data(),
                          static_cast<size_t>(second->picture->stride()) * second->picture->height()),
              0);

    // Still shown elsewhere: a new picture, and the one shown keeps its frame.
    const platform::PicturePtr shown = second->picture;
    const int shownFrame = fx::frameNumberOf(*shown);
    auto third = reused->next(error, shown);
    ASSERT_TRUE(third) << error;
    EXPECT_NE(third->picture.get(), shown.get());
    EXPECT_EQ(fx::frameNumberOf(*shown), shownFrame);
    EXPECT_NE(fx::frameNumberOf(*third->picture), shownFrame);
    fs::remove_all(dir);
}
