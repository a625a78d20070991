// A stage drawn at a frame scale below 1 (a window smaller than the device screen): it must look like the
// full-size frame scaled down, and the bitmaps drawn through the scale come from copies made once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Renderer.h"
#include "platform/display/ScaledPictures.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/raster/Picture.h"
#include "platform/testing/SamePixels.h"
#include "platform/testing/TestRuntime.h"

namespace {

using namespace platform;

// A brush's sprite: a soft round glow, brightest in the middle, as the drawing's elements show.
std::shared_ptr<Picture> glowSprite(int side, uint32_t rgb) {
    auto p = Picture::create(side, side);
    const double c = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
            const double a = std::clamp(1.0 - d, 0.0, 1.0);
            p->setPixel32(x, y, static_cast<uint32_t>(std::lround(255 * a * a)) << 24 | rgb);
        }
    return p;
}

// How far two pictures of one size lie apart: the mean difference of a channel, over all and over the worst tile of
// 16 x 16 pixels from row `tilesFrom` on (a sprite missing or out of place shows there, however small the whole's
// mean).
struct Difference {
    double mean = 0, worstTile = 0;
};
Difference differenceOf(const Picture& a, const Picture& b, int tilesFrom) {
    constexpr int kTile = 16;
    const int tw = (a.width() + kTile - 1) / kTile, th = (a.height() + kTile - 1) / kTile;
    std::vector<double> tiles(static_cast<size_t>(tw) * th, 0);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                const int e = std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255));
                sum += e;
                tiles[static_cast<size_t>(y / kTile) * tw + x / kTile] += e;
            }
        }
    Difference d;
    d.mean = sum / (4.0 * a.width() * a.height());
    d.worstTile = *std::max_element(tiles.begin() + static_cast<ptrdiff_t>(tilesFrom / kTile + 1) * tw, tiles.end()) /
                  (4.0 * kTile * kTile);
    return d;
}

// The device screen with a crowd of glowing sprites over a page-sized picture, some text and a filled bar.
class Scene {
public:
    Scene() {
        auto& stage = rt_.stage();
        stage.setColor(0x0a0a20);
        page_ = Picture::create(1080, 1500);
        for (int y = 0; y < page_->height(); ++y)
            for (int x = 0; x < page_->width(); ++x) {
                const double r = std::hypot(x - 540.0, y - 750.0);
                page_->setPixel32(x, y, r < 400 ? 0xFFE0C040u : (r < 420 ? 0xFF000000u : 0xFFFFFFFFu));
            }
        auto page = std::make_shared<Bitmap>(page_, true);
        page->setPosition(0, 196);
        stage.addChild(page);
        auto layer = std::make_shared<Sprite>();
        std::mt19937 rng(7);
        const uint32_t colours[] = {0x40a0ff, 0xff60c0, 0x80ff40};
        for (int i = 0; i < 3; ++i) sprites_.push_back(glowSprite(98, colours[i]));
        for (int i = 0; i < 400; ++i) {
            auto holder = std::make_shared<Sprite>();
            auto b = std::make_shared<Bitmap>(sprites_[static_cast<size_t>(i) % 3], true);
            b->setPosition(-49, -49);
            holder->addChild(b);
            holder->setPosition(60 + rng() % 960 + 0.37, 260 + rng() % 1400 + 0.61);
            layer->addChild(holder);
        }
        stage.addChild(layer);
        auto bar = std::make_shared<Sprite>();
        bar->graphics().beginFill(0x305080, 1);
        bar->graphics().drawRect(0, 0, 1080, 196);
        stage.addChild(bar);
        auto title = std::make_shared<TextField>();
        title->setBoxSize(900, 120);
        TextFormat f;
        f.size = 80;
        f.color = 0xFFFFFF;
        title->setDefaultTextFormat(f);
        title->setText("Glimmer");
        title->setPosition(90, 40);
        stage.addChild(title);
    }
    Stage& stage() { return rt_.stage(); }

private:
    platform::testing::TestRuntime rt_{platform::testing::TestRuntime::Options{.width = 1080, .height = 1920, .storageDir = {}}};
    std::shared_ptr<Picture> page_;
    std::vector<std::shared_ptr<Picture>> sprites_;
};

// Drawn at the window's size, the frame is the full-size frame scaled down: the same within the rounding of where
// each sprite lands (to a whole pixel of the smaller frame, as the full-size frame rounds to its own).
TEST(FrameScale, TheStageDrawnSmallerLooksLikeTheFullFrameScaledDown) {
    Scene scene;
    Renderer full;
    full.setThreads(2);
    std::shared_ptr<Picture> big;
    full.renderStage(scene.stage(), big, true);
    const struct {
        double scale;
        int width, height;
        double mean, worstTile; // the mean difference of a channel allowed, over all and in a tile
    } cases[] = {
        {0.5, 540, 960, 1.0, 6},       // each frame pixel is four of the device's
        {0.5175, 559, 994, 1.5, 12},    // the window the app opens with on a 1920x1080 desktop
        {0.3125, 338, 600, 2.0, 12},    // a small window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        Renderer small;
        small.setThreads(2);
        small.setFrameScale(c.scale);
        std::shared_ptr<Picture> frame;
        ASSERT_TRUE(small.renderStage(scene.stage(), frame, true));
        ASSERT_EQ(frame->width(), c.width);
        ASSERT_EQ(frame->height(), c.height);
        const auto expected = ScaledPictures::scaled(*big, c.scale);
        ASSERT_GE(expected->width(), c.width);
        // The same size: the scaled copy of the full frame rounds its size up, the frame to the nearest pixel.
        auto cropped = Picture::create(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) cropped->setPixel32(x, y, expected->getPixel32(x, y));
        // Text is laid out afresh at the smaller size (hinted to its pixels, not shrunk): the title bar is compared
        // by the mean alone.
        const Difference d = differenceOf(*frame, *cropped, static_cast<int>(196 * c.scale));
        EXPECT_LT(d.mean, c.mean);
        EXPECT_LT(d.worstTile, c.worstTile);
    }
}

// A change at the smaller scale draws again only around what changed, in the frame's own pixels.
TEST(FrameScale, DamageIsInTheFramesPixels) {
    Scene scene;
    Renderer r;
    r.setFrameScale(0.5);
    std::shared_ptr<Picture> frame;
    r.renderStage(scene.stage(), frame);
    auto dot = std::make_shared<Sprite>();
    dot->graphics().beginFill(0xff0000, 1);
    dot->graphics().drawRect(0, 0, 40, 40);
    dot->setPosition(800, 1700);
    scene.stage().addChild(dot);
    ASSERT_TRUE(r.renderStage(scene.stage(), frame));
    PixelRect drawn;
    for (const auto& d : r.damage()) drawn = drawn.united(d);
    EXPECT_TRUE(drawn.contains({400, 850, 420, 870}));
    EXPECT_LE(drawn.y0, 850);
    EXPECT_GE(drawn.y0, 850 - Renderer::kBandRows);
    EXPECT_LE(drawn.y1, 870 + Renderer::kBandRows);
    // Another scale draws the whole frame again at its new size.
    r.setFrameScale(0.25);
    ASSERT_TRUE(r.renderStage(scene.stage(), frame));
    EXPECT_EQ(frame->width(), 270);
    ASSERT_EQ(r.damage().size(), 1u);
    EXPECT_EQ(r.damage()[0], (PixelRect{0, 0, 270, 480}));
    // So does a scale that rounds to the same size, though nothing else changed.
    r.setFrameScale(0.2501);
    ASSERT_TRUE(r.renderStage(scene.stage(), frame));
    EXPECT_EQ(frame->width(), 270);
    ASSERT_EQ(r.damage().size(), 1u);
    EXPECT_EQ(r.damage()[0], (PixelRect{0, 0, 270, 480}));
    EXPECT_FALSE(r.renderStage(scene.stage(), frame));
}

class CountedBitmap : public Bitmap {
public:
    using Bitmap::Bitmap;
    void draw(Recorder& rec, const Matrix& m, double alpha) override {
        ++records;
        Bitmap::draw(rec, m, alpha);
    }
    static inline std::atomic<int> records = 0;
};

// At a smaller scale as at the device's, a crowd whose elements only show a slot's next picture is not walked again:
// the steps are taken with the copy of the new picture. A picture drawn on in place is noticed by the steps that show
// it, and each frame is what a fresh render at that scale draws, on any number of threads.
TEST(FrameScale, ACrowdShowingASlotsNextPictureIsTakenAgainWithItsCopy) {
    platform::testing::TestRuntime rt{platform::testing::TestRuntime::Options{.width = 1080, .height = 1920, .storageDir = {}}};
    std::vector<std::shared_ptr<Picture>> frames, own;
    for (int i = 0; i < 4; ++i) frames.push_back(glowSprite(60 + 6 * i, 0x2080ff + 0x300000 * static_cast<uint32_t>(i)));
    for (int i = 0; i < 3; ++i) own.push_back(glowSprite(40, 0x40ff40));
    auto slot = std::make_shared<PictureSlot>();
    slot->picture = frames[0];
    auto crowd = std::make_shared<Sprite>();
    std::mt19937 rng(3);
    std::shared_ptr<Bitmap> showingSlot; // tells the stage that the slot's picture changed, as an element's phase does
    for (int i = 0; i < 1500; ++i) {
        auto holder = std::make_shared<Sprite>();
        auto b = std::make_shared<CountedBitmap>(own[static_cast<size_t>(i) % own.size()], true);
        if (i % 4 != 0) {
            b->showSlot(slot);
            showingSlot = b;
        }
        b->setPosition(-30, -30);
        holder->addChild(b);
        holder->setPosition(40 + rng() % 1000, 200 + rng() % 1500);
        crowd->addChild(holder);
    }
    rt.stage().addChild(crowd);
    auto next = [&](size_t i) {
        slot->picture = frames[i];
        showingSlot->slotChanged();
    };
    std::vector<int> atDevice; // the objects each change walks at the device's scale
    for (const auto& [scale, threads] : {std::pair{1.0, 1}, {1.0, 4}, {0.5, 1}, {0.5, 4}}) {
        SCOPED_TRACE(scale);
        SCOPED_TRACE(threads);
        Renderer live;
        live.setThreads(threads);
        live.setFrameScale(scale);
        std::shared_ptr<Picture> frame;
        ASSERT_TRUE(live.renderStage(rt.stage(), frame));
        const struct {
            const char* what;
            std::function<void()> change;
            int records; // -1: as many as at the device's scale
        } cases[] = {
            {"an idle frame", [] {}, 0},
            {"the slot's next picture", [&] { next(1); }, 0},
            {"and the one after", [&] { next(2); }, 0},
            {"a picture drawn on in place",
             [&] {
                 own[0]->fillRect(10, 10, 20, 20, 0xFFFF0000u + 0x10u * static_cast<uint32_t>(threads));
                 showingSlot->slotChanged(); // only the stage marked: no object that shows it changed
             },
             -1},
            {"back to the first picture", [&] { next(0); }, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            CountedBitmap::records = 0;
            c.change();
            live.renderStage(rt.stage(), frame);
            const size_t k = static_cast<size_t>(&c - cases);
            if (threads == 1 && scale == 1.0) atDevice.push_back(CountedBitmap::records);
            EXPECT_EQ(CountedBitmap::records, c.records >= 0 ? c.records : atDevice[k]);
            Renderer fresh;
            fresh.setFrameScale(scale);
            std::shared_ptr<Picture> whole;
            fresh.renderStage(rt.stage(), whole, true);
            EXPECT_TRUE(platform::testing::samePixels(*frame, *whole));
        }
    }
}

// A picture is scaled once for all that show it, again when it changes, and the copies of another scale go.
TEST(FrameScale, ScaledCopiesAreSharedUntilThePictureOrTheScaleChanges) {
    ScaledPictures cache;
    auto sprite = glowSprite(98, 0xffffff);
    const auto first = cache.get(sprite, 0.5);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 49);
    EXPECT_EQ(cache.get(sprite, 0.5), first);
    EXPECT_EQ(cache.made(), 1u);
    // The middle keeps its brightness; the corner stays clear.
    EXPECT_GT(first->getPixel32(24, 24) >> 24, 200u);
    EXPECT_EQ(first->getPixel32(0, 0) >> 24, 0u);
    sprite->fillRect(0, 0, 10, 10, 0xff00ff00);
    const auto changed = cache.get(sprite, 0.5);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->getPixel32(2, 2), 0xff00ff00u);
    auto other = glowSprite(40, 0xff0000);
    cache.get(other, 0.5);
    EXPECT_EQ(cache.size(), 2u);
    cache.get(other, 0.25);
    EXPECT_EQ(cache.size(), 1u);
}

} // namespace
