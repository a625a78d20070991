// The queued media loader on files made at test time: every format decodes, damaged files fail their own item
// only, and video frames follow the loop clock.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

extern "C" {
#include <libavutil/crc.h>
}

#include "platform/display/Stage.h"
#include "platform/media/MediaQueue.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/testing/TestRuntime.h"

namespace fs = std::filesystem;
namespace fx = platform::testing;
using platform::Bitmap;
using platform::DisplayObjectPtr;
using namespace platform::media;

namespace {

class MediaQueueTest : public ::testing::Test {
protected:
    fs::path dir() const { return rt.storageDir(); }
    fs::path file(const std::string& name) {
        fs::create_directories(dir());
        return dir() / name;
    }
    void writeBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    std::string readBytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Starts the queue and lets the loader report; records what it said.
    void run(MediaQueue& q) {
        q.onItemError = [this](const std::string& key, const std::string& error) { errors[key] = error; };
        q.onComplete = [this] { ++completions; };
        q.start();
        rt.advance(0);
    }

    static uint32_t rgbOf(const DisplayObjectPtr& obj) {
        auto b = std::dynamic_pointer_cast<Bitmap>(obj);
        if (!b || !b->picture()) return 0xDEAD;
        const auto& p = *b->picture();
        return p.getPixel32(p.width() / 2, p.height() * 3 / 4) & 0xFFFFFF;
    }
    static bool near(uint32_t a, uint32_t b, int tol = 24) {
        for (int s : {16, 8, 0}) {
            if (std::abs(static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255)) > tol) return false;
        }
        return true;
    }

    fx::TestRuntime rt;
    std::map<std::string, std::string> errors;
    int completions = 0;
};

// Sets a PNG's declared size (IHDR width and height) and mends the chunk's checksum, so only the size is wrong.
std::string withDeclaredSize(std::string png, uint32_t w, uint32_t h) {
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 255);
    };
    put(16, w);
    put(20, h);
    const uint32_t crc = av_crc(av_crc_get_table(AV_CRC_32_IEEE_LE), 0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(png.data() + 12), 17) ^
                         0xFFFFFFFFu;
    put(29, crc);
    return png;
}

} // namespace

TEST_F(MediaQueueTest, EveryFormatDecodesAndEachBrokenFileFailsOnlyItself) {
    struct Good {
        const char* name;
        bool video;
    } good[] = {{"a.png", false}, {"a.jpg", false}, {"a.gif", false}, {"a.mp4", true}, {"a.avi", true}, {"a.flv", true}};
    MediaQueue q(rt.rt().loop());
    for (const auto& g : good) {
        const std::string ext = fs::path(g.name).extension().string().substr(1);
        const fs::path p = file(g.name);
        ASSERT_TRUE(g.video ? fx::writeTestVideo(p, ext, 160, 120, 12, 25, 0x00FF00)
                            : fx::writeTestImage(p, ext, 1280, 960, 0x00FF00))
            << g.name;
        // Its broken twin: the same bytes cut short (keeping the start, so the file still looks like its kind).
        ASSERT_TRUE(fx::writeTruncated(p, file(std::string("cut_") + g.name), g.video ? 300 : 40));
        if (g.video) {
            q.appendVideo(g.name, p);
            q.appendVideo(std::string("cut_") + g.name, file(std::string("cut_") + g.name));
        } else {
            q.appendImage(g.name, p);
            q.appendImage(std::string("cut_") + g.name, file(std::string("cut_") + g.name));
        }
    }
    run(q);
    EXPECT_EQ(completions, 1);
    for (const auto& g : good) {
        EXPECT_EQ(errors.count(g.name), 0u) << g.name << ": " << errors[g.name];
        auto content = q.content(g.name);
        ASSERT_TRUE(content) << g.name;
        EXPECT_TRUE(near(rgbOf(content), 0x00FF00)) << g.name << std::hex << " " << rgbOf(content);
        if (g.video) {
            auto v = q.video(g.name);
            ASSERT_TRUE(v) << g.name;
            EXPECT_EQ(v->naturalWidth(), 160);
            EXPECT_EQ(v->naturalHeight(), 120);
            EXPECT_FALSE(v->visible()) << "videos start hidden";
            EXPECT_TRUE(v->playing()) << "and play by themselves";
            EXPECT_EQ(fx::frameNumberOf(*v->picture()), 0);
        } else {
            EXPECT_EQ(content->width(), 1280);
            EXPECT_EQ(content->height(), 960);
            // Larger than a first probe's look at the file: the picture's own signature decides, not its name.
            if (std::string(g.name) == "a.jpg") {
                EXPECT_GT(fs::file_size(file(g.name)), 2048u);
            }
        }
        const std::string cut = std::string("cut_") + g.name;
        EXPECT_EQ(q.content(cut), nullptr) << cut;
        EXPECT_FALSE(errors[cut].empty()) << cut << " must fail with a reason";
    }
}

TEST_F(MediaQueueTest, DamagedFilesFailCleanly) {
    ASSERT_TRUE(fx::writeTestImage(file("ok.png"), "png", 40, 30, 0xFF0000));
    const std::string png = readBytes(file("ok.png"));
    ASSERT_TRUE(fx::writeTestVideo(file("ok.mp4"), "mp4", 160, 120, 4, 25));
    struct Case {
        const char* name;
        std::string bytes; // empty: made otherwise below
        bool video;
    } cases[] = {
        {"empty.png", "", false},
        {"text.jpg", "this is not a picture at all, just words", false},
        {"video_named.png", readBytes(file("ok.mp4")), false},
        {"huge.png", withDeclaredSize(png, 100000, 100000), false},
        {"wide.png", withDeclaredSize(png, 20000, 10), false},
        {"empty.mp4", "", true},
        {"text.avi", "RIFF....AVI nothing follows", true},
        {"picture_named.flv", png, true},
        {"nostream.mp4", "", true},
    };
    ASSERT_TRUE(fx::writeTestVideo(file("nostream.mp4"), "mp4", 160, 120, 0, 25));
    MediaQueue q(rt.rt().loop());
    for (auto& c : cases) {
        if (!c.bytes.empty() || std::string(c.name).rfind("empty", 0) == 0) writeBytes(file(c.name), c.bytes);
        if (c.video) q.appendVideo(c.name, file(c.name));
        else q.appendImage(c.name, file(c.name));
    }
    q.appendImage("missing.png", file("does-not-exist.png"));
    q.appendImage("ok.png", file("ok.png"));
    run(q);
    EXPECT_EQ(completions, 1);
    for (const auto& c : cases) {
        EXPECT_FALSE(errors[c.name].empty()) << c.name;
        EXPECT_EQ(q.content(c.name), nullptr) << c.name;
    }
    EXPECT_FALSE(errors["missing.png"].empty());
    EXPECT_TRUE(q.content("ok.png")) << "the good item after the bad ones still loads";
}

TEST_F(MediaQueueTest, PicturesAndFramesStayWithinTheLimits) {
    ASSERT_TRUE(fx::writeTestImage(file("big.png"), "png", 600, 500, 0x123456));
    ASSERT_TRUE(fx::writeTestVideo(file("big.mp4"), "mp4", 320, 240, 3, 25));
    MediaLimits limits;
    limits.maxPixels = 250000; // the picture is over; the video's frames fit, with the decoder's margins
    limits.maxVideoSide = 80;         // frames are shown at most 80 px on the longer side
    MediaQueue q(rt.rt().loop(), limits);
    q.appendImage("big.png", file("big.png"));
    q.appendVideo("big.mp4", file("big.mp4"));
    run(q);
    EXPECT_FALSE(errors["big.png"].empty());
    EXPECT_EQ(q.content("big.png"), nullptr);
    auto v = q.video("big.mp4");
    ASSERT_TRUE(v) << errors["big.mp4"];
    EXPECT_EQ(v->naturalWidth(), 80);
    EXPECT_EQ(v->naturalHeight(), 60);
}

TEST_F(MediaQueueTest, AnEmptyQueueCompletesOnce) {
    MediaQueue q(rt.rt().loop());
    run(q);
    rt.advance(100);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(q.completed());
}

TEST_F(MediaQueueTest, AReleasedQueueSaysNothingMore) {
    ASSERT_TRUE(fx::writeTestVideo(file("v.mp4"), "mp4", 160, 120, 10, 25));
    auto q = std::make_unique<MediaQueue>(rt.rt().loop());
    q->appendVideo("v", file("v.mp4"));
    q->onComplete = [this] { ++completions; };
    q->onItemError = [this](const std::string& k, const std::string& e) { errors[k] = e; };
    q->start();
    q->release();
    rt.advance(200);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(q->content("v"), nullptr);
    q.reset();
    rt.advance(100);
}

// 25 frames a second: frame n starts at 40 n ms of playback. The stage draws 30 frames a second, so the frame
// shown at each display frame is the last one whose time has come.
TEST_F(MediaQueueTest, VideoFramesFollowTheLoopClockAndLoopWithCuePoints) {
    ASSERT_TRUE(fx::writeTestVideo(file("v.flv"), "flv", 96, 64, 10, 25));
    MediaQueue q(rt.rt().loop());
    q.appendVideo("v", file("v.flv"));
    run(q);
    auto v = q.video("v");
    ASSERT_TRUE(v);
    rt.stage().addChild(v);
    std::vector<std::pair<std::string, int64_t>> cues;
    ASSERT_TRUE(q.addCuePoint("v", "cue1", 0.001));
    EXPECT_FALSE(q.addCuePoint("nope", "cue1", 0.001));
    v->onCuePoint = [&](const std::string& name) { cues.emplace_back(name, rt.clock().uptime()); };

    const int64_t start = rt.clock().uptime();
    for (int64_t at : {20, 40, 120, 390, 400, 420, 440, 830, 1010}) {
        rt.advance(start + at - rt.clock().uptime());
        // Display frames come every 33 ms from the start of the run; the last one shows the frame due at its time.
        const int64_t lastDisplayFrame = rt.clock().uptime() / 33 * 33;
        const int expected = static_cast<int>(((lastDisplayFrame - start) / 40) % 10);
        EXPECT_EQ(fx::frameNumberOf(*v->picture()), expected) << "at " << at << " ms";
    }
    // The cue at 1 ms passes once in every pass through the ten frames (400 ms each): passes 1, 2 and 3 so far.
    ASSERT_EQ(cues.size(), 3u);
    for (const auto& c : cues) EXPECT_EQ(c.first, "cue1");
    EXPECT_LT(cues[0].second - start, 80);
    EXPECT_GE(cues[1].second - start, 400);
    EXPECT_LT(cues[1].second - start, 480);
}

TEST(VideoPlayback, TheSameVirtualTimeShowsTheSameFrameEveryRun) {
    std::vector<int> seen[2];
    for (auto& run : seen) {
        fx::TestRuntime rt;
        fs::create_directories(rt.storageDir());
        const fs::path f = rt.storageDir() / "v.mp4";
        ASSERT_TRUE(fx::writeTestVideo(f, "mp4", 96, 64, 30, 30));
        MediaQueue q(rt.rt().loop());
        q.appendVideo("v", f);
        q.start();
        rt.advance(0);
        auto v = q.video("v");
        ASSERT_TRUE(v);
        rt.stage().addChild(v);
        for (int i = 0; i < 40; ++i) {
            rt.advance(37);
            run.push_back(fx::frameNumberOf(*v->picture()));
        }
    }
    EXPECT_EQ(seen[0], seen[1]);
    // Playback moved on and wrapped: 30 frames a second, one second long, 1.5 s played.
    EXPECT_NE(std::find(seen[0].begin(), seen[0].end(), 29), seen[0].end());
    EXPECT_LT(seen[0].back(), 29);
}

// A video nobody can see holds its frame and stops decoding once its short queue is full; shown again, it goes on
// from that frame, its cue points and loop intact. A video that starts hidden plays, as loaded, up to the cue that
// shows it.
TEST_F(MediaQueueTest, AVideoNobodySeesHoldsItsFrameAndGoesOnWhenSeen) {
    ASSERT_TRUE(fx::writeTestVideo(file("v.mp4"), "mp4", 96, 64, 10, 25));
    MediaQueue q(rt.rt().loop());
    q.appendVideo("v", file("v.mp4"));
    run(q);
    auto v = q.video("v");
    ASSERT_TRUE(v);
    auto holder = std::make_shared<platform::Container>();
    holder->addChild(v);
    rt.stage().addChild(holder);
    int cues = 0;
    ASSERT_TRUE(q.addCuePoint("v", "cue1", 0.001));
    v->onCuePoint = [&](const std::string&) {
        ++cues;
        v->setVisible(true);
    };
    // Hidden at the start, it still plays to its first cue, which shows it.
    rt.advance(100);
    EXPECT_TRUE(v->visible());
    EXPECT_EQ(cues, 1);

    auto cover = std::make_shared<platform::Sprite>();
    cover->graphics().beginFill(0x000000, 1);
    cover->graphics().drawRect(0, 0, rt.stage().stageWidth(), rt.stage().stageHeight());
    auto veil = std::make_shared<platform::Sprite>();
    veil->graphics().beginFill(0x000000, 0.5);
    veil->graphics().drawRect(0, 0, rt.stage().stageWidth(), rt.stage().stageHeight());
    const struct {
        const char* name;
        std::function<void()> hide, show;
        bool holds;
    } cases[] = {
        {"a hidden parent", [&] { holder->setVisible(false); }, [&] { holder->setVisible(true); }, true},
        {"off the stage", [&] { holder->removeFromParent(); }, [&] { rt.stage().addChild(holder); }, true},
        {"outside the stage's area", [&] { holder->setX(-500); }, [&] { holder->setX(0); }, true},
        {"under an opaque fill", [&] { rt.stage().addChild(cover); }, [&] { cover->removeFromParent(); }, true},
        {"under a veil that lets it show", [&] { rt.stage().addChild(veil); }, [&] { veil->removeFromParent(); }, false},
    };
    for (const auto& c : cases) {
        rt.advance(20);
        const int64_t before = v->position(), passes = v->passes();
        c.hide();
        rt.advance(1000);
        if (c.holds) {
            EXPECT_EQ(v->position(), before) << c.name;
            EXPECT_EQ(v->passes(), passes) << c.name;
            EXPECT_EQ(v->seen(), false) << c.name;
        } else {
            EXPECT_GT(v->passes(), passes) << c.name;
        }
        c.show();
        rt.advance(100);
        // Goes on from where it was: four display frames later, two or three video frames on (40 ms each).
        if (c.holds) {
            const int64_t moved = (v->position() - before + 400) % 400;
            EXPECT_GE(moved, 40) << c.name;
            EXPECT_LE(moved, 160) << c.name;
        }
    }
    // The loop and its cue went on: every pass while seen told the cue once more.
    rt.advance(800);
    EXPECT_GE(cues, 3);
}
