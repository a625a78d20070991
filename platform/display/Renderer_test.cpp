// Filters as the renderer applies them: an object with a glow is drawn alone, filtered, and composited.
#include <gtest/gtest.h>

#include "platform/display/Bitmap.h"
#include "platform/display/Renderer.h"
#include "platform/raster/Picture.h"

using platform::Picture;

TEST(ColoringOutline, TheRendererDrawsTheHaloAroundAFilteredBitmap) {
    auto square = Picture::create(20, 20);
    square->fillRect(5, 5, 10, 10, 0xFFFFFFFF);
    auto bmp = std::make_shared<platform::Bitmap>(square);
    bmp->setFilters({platform::GlowFilter{}});
    auto holder = std::make_shared<platform::Sprite>();
    holder->addChild(bmp);
    bmp->setPosition(10, 10);
    Picture target(40, 40, 0xFF808080);
    platform::Renderer::drawInto(target, *holder, platform::Matrix{}, true, true);
    EXPECT_EQ(target.getPixel32(20, 20), 0xFFFFFFFFu);
    const uint32_t halo = target.getPixel32(14, 20); // just left of the square at 15
    EXPECT_LT(halo & 0xFF, 0x80u) << "darker than the grey beneath";
    EXPECT_EQ(target.getPixel32(12, 20), 0xFF808080u);
}

#include <cstring>
#include <functional>
#include <random>

#include "platform/display/Stage.h"
#include "platform/raster/Glow.h"
#include "platform/testing/SamePixels.h"
#include "platform/testing/TestRuntime.h"

namespace {

using platform::Bitmap;
using platform::Renderer;

using platform::testing::samePixels;

// A busy stage: translucent sprites at whole and fractional places, scaled and smoothed pictures, filled
// rectangles, a faded group, a glowing outline, a crowd of small sprites (enough to be recorded and compared on
// several threads, some of them showing one shared picture slot), and a picture covering the lower half.
struct BusyStage {
    platform::testing::TestRuntime rt{platform::testing::TestRuntime::Options{.width = 300, .height = 400, .storageDir = {}}};
    std::vector<std::shared_ptr<Picture>> pictures;
    std::vector<platform::BitmapPtr> sprites;
    platform::SpritePtr group = std::make_shared<platform::Sprite>();
    platform::SpritePtr crowd = std::make_shared<platform::Sprite>();
    std::vector<platform::BitmapPtr> crowdPictures; // each in a container of its own, as brush elements are
    std::shared_ptr<platform::PictureSlot> slot = std::make_shared<platform::PictureSlot>();
    platform::BitmapPtr outline, cover;

    BusyStage() {
        std::mt19937 rng(5);
        auto& stage = rt.stage();
        stage.setColor(0x102030);
        for (int i = 0; i < 6; ++i) {
            auto p = Picture::create(23 + i * 7, 19 + i * 5);
            for (int y = 0; y < p->height(); ++y)
                for (int x = 0; x < p->width(); ++x)
                    p->setPixel32(x, y, (static_cast<uint32_t>((x * 37 + y * 11 + i * 50) % 256) << 24) | rng() % 0xFFFFFF);
            pictures.push_back(p);
        }
        auto backdrop = std::make_shared<platform::Sprite>();
        backdrop->graphics().beginFill(0x446688, 0.7);
        backdrop->graphics().drawRect(10.5, 20.25, 250, 300);
        stage.addChild(backdrop);
        for (int i = 0; i < 120; ++i) {
            auto b = std::make_shared<Bitmap>(pictures[static_cast<size_t>(i) % pictures.size()], i % 3 == 0);
            b->setPosition(std::uniform_real_distribution<double>(-20, 290)(rng), std::uniform_real_distribution<double>(-20, 390)(rng));
            if (i % 7 == 0) b->setScale(1.3);
            if (i % 5 == 0) b->setAlpha(0.6);
            (i % 4 == 0 ? static_cast<platform::Container&>(*group) : stage).addChild(b);
            sprites.push_back(b);
        }
        group->setAlpha(0.8);
        stage.addChild(group);
        slot->picture = pictures[0];
        for (int i = 0; i < 700; ++i) {
            auto holder = std::make_shared<platform::Sprite>();
            auto b = std::make_shared<Bitmap>(pictures[static_cast<size_t>(i) % pictures.size()]);
            if (i % 3 == 0) b->showSlot(slot);
            b->setPosition(-10, -8);
            holder->addChild(b);
            holder->setPosition(std::round(std::uniform_real_distribution<double>(0, 300)(rng)),
                                std::round(std::uniform_real_distribution<double>(0, 280)(rng)));
            crowd->addChild(holder);
            crowdPictures.push_back(b);
        }
        stage.addChild(crowd);
        outline = std::make_shared<Bitmap>(pictures[2]);
        outline->setPosition(120, 60);
        outline->setFilters({platform::GlowFilter{}});
        stage.addChild(outline);
        auto opaque = Picture::create(300, 120, 0xFF336699);
        cover = std::make_shared<Bitmap>(opaque);
        cover->setPosition(0, 280);
        stage.addChild(cover);
    }

    std::shared_ptr<Picture> fullDraw(int threads) {
        Renderer r;
        r.setThreads(threads);
        std::shared_ptr<Picture> frame;
        r.renderStage(rt.stage(), frame, true);
        return frame;
    }
};

TEST(BandedRenderer, AnyNumberOfThreadsDrawsTheSamePicture) {
    BusyStage scene;
    const auto one = scene.fullDraw(1);
    for (int threads : {2, 3, 4, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(samePixels(*one, *scene.fullDraw(threads)));
    }
}

TEST(BandedRenderer, OnlyWhatChangedIsDrawnAgainAndTheFrameStaysTheWholePicture) {
    BusyStage scene;
    Renderer live;
    live.setThreads(3);
    std::shared_ptr<Picture> frame;
    ASSERT_TRUE(live.renderStage(scene.rt.stage(), frame));
    auto area = [&] {
        int64_t px = 0;
        for (const auto& r : live.damage()) px += static_cast<int64_t>(r.width()) * r.height();
        return px;
    };
    EXPECT_EQ(area(), 300 * 400);
    EXPECT_FALSE(live.renderStage(scene.rt.stage(), frame)) << "nothing changed";

    auto& s = scene.sprites;
    auto removed = s[11];
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"picture swapped", [&] { s[3]->setPicture(scene.pictures[5]); }},
        {"moved", [&] { s[8]->setPosition(s[8]->x() + 40.5, s[8]->y() - 13); }},
        {"removed", [&] { removed->removeFromParent(); }},
        {"added on top", [&] { scene.rt.stage().addChildAt(removed, 2); }},
        {"raised", [&] { scene.rt.stage().addChild(s[20]); }},
        {"hidden", [&] { s[30]->setVisible(false); }},
        {"faded", [&] { s[31]->setAlpha(0.3); }},
        {"group moved", [&] { scene.group->setX(7); }},
        {"outline's picture drawn on", [&] {
             scene.pictures[2]->fillRect(2, 2, 5, 5, 0xFFFF0000);
             scene.outline->invalidate();
         }},
        {"outline moved", [&] { scene.outline->setPosition(150, 90); }},
        {"crowd: a picture swapped", [&] { scene.crowdPictures[301]->setPicture(scene.pictures[4]); }},
        {"crowd: the slot's picture changed", [&] {
             scene.slot->picture = scene.pictures[3];
             scene.crowdPictures[0]->slotChanged();
         }},
        {"crowd: one leaves the slot for another picture", [&] { scene.crowdPictures[3]->setPicture(scene.pictures[1]); }},
        {"crowd: one hidden", [&] { scene.crowd->getChildAt(500)->setVisible(false); }},
        {"crowd: one removed", [&] { scene.crowd->removeChildAt(250); }},
        {"crowd: one that does not draw alone joins", [&] {
             auto glowing = std::make_shared<Bitmap>(scene.pictures[1]);
             glowing->setFilters({platform::GlowFilter{}});
             glowing->setPosition(100, 100);
             scene.crowd->addChildAt(glowing, 350);
         }},
        {"crowd moved", [&] { scene.crowd->setPosition(3, -2); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        ASSERT_TRUE(live.renderStage(scene.rt.stage(), frame));
        EXPECT_TRUE(samePixels(*frame, *scene.fullDraw(1)));
        // A forced pass draws and records everything anew; the next change is drawn from there.
        live.renderStage(scene.rt.stage(), frame, true);
    }
    // A small change draws a small part again.
    s[40]->setPicture(scene.pictures[0]);
    ASSERT_TRUE(live.renderStage(scene.rt.stage(), frame));
    EXPECT_GT(area(), 0);
    EXPECT_LT(area(), 300 * 400 / 4);
    EXPECT_TRUE(samePixels(*frame, *scene.fullDraw(1)));
}

TEST(BandedRenderer, AFilterIsAppliedAgainOnlyWhenWhatItFiltersChanges) {
    BusyStage scene;
    Renderer r;
    std::shared_ptr<Picture> frame;
    r.renderStage(scene.rt.stage(), frame);
    EXPECT_EQ(r.filtersMade(), 1u);
    for (int i = 0; i < 3; ++i) {
        scene.sprites[i]->setX(scene.sprites[i]->x() + 1);
        r.renderStage(scene.rt.stage(), frame);
    }
    scene.outline->setPosition(140, 70); // whole pixels: the same result, elsewhere
    r.renderStage(scene.rt.stage(), frame, true);
    EXPECT_EQ(r.filtersMade(), 1u);
    scene.pictures[2]->fillRect(0, 0, 3, 3, 0xFFFFFFFF);
    scene.outline->setAlpha(0.9);
    r.renderStage(scene.rt.stage(), frame);
    EXPECT_EQ(r.filtersMade(), 2u);
    EXPECT_TRUE(samePixels(*frame, *scene.fullDraw(1)));
}

} // namespace

namespace {

// A picture that counts how often it is recorded.
class CountedBitmap : public platform::Bitmap {
public:
    using Bitmap::Bitmap;
    void draw(platform::Recorder& rec, const platform::Matrix& m, double alpha) override {
        ++records;
        Bitmap::draw(rec, m, alpha);
    }
    static inline int records = 0;
};

TEST(Renderer, AFrameInWhichFewObjectsChangedWalksOnlyThoseAndTheirParents) {
    platform::testing::TestRuntime rt{platform::testing::TestRuntime::Options{.width = 200, .height = 200, .storageDir = {}}};
    auto pic = Picture::create(8, 8, 0xFF40C0FF);
    std::vector<platform::SpritePtr> groups;
    std::vector<std::shared_ptr<CountedBitmap>> items;
    for (int g = 0; g < 3; ++g) {
        auto group = std::make_shared<platform::Sprite>();
        for (int i = 0; i < 200; ++i) {
            auto b = std::make_shared<CountedBitmap>(pic);
            b->setPosition(i % 20 * 9, g * 60 + i / 20 * 5);
            group->addChild(b);
            items.push_back(b);
        }
        rt.stage().addChild(group);
        groups.push_back(group);
    }
    Renderer live;
    live.setThreads(4);
    std::shared_ptr<Picture> frame;
    ASSERT_TRUE(live.renderStage(rt.stage(), frame));
    auto recordsFor = [&](const std::function<void()>& change) {
        CountedBitmap::records = 0;
        change();
        live.renderStage(rt.stage(), frame);
        const int records = CountedBitmap::records;
        Renderer fresh;
        std::shared_ptr<Picture> whole;
        fresh.renderStage(rt.stage(), whole, true);
        EXPECT_TRUE(samePixels(*frame, *whole));
        return records;
    };
    EXPECT_EQ(recordsFor([] {}), 0) << "an idle frame";
    EXPECT_EQ(recordsFor([&] { items[250]->setX(100.5); }), 1);
    EXPECT_EQ(recordsFor([&] { groups[2]->setY(5); }), 200) << "a group moved: its children, not the others";
    // The world transform follows its parent's change, found when next asked.
    double x = 0, y = 0;
    items[450]->localToGlobal(x, y);
    EXPECT_DOUBLE_EQ(y, 5 + 120 + 2 * 5);
    EXPECT_EQ(recordsFor([&] {
                  pic->fillRect(0, 0, 2, 2, 0xFFFF0000);
                  items[0]->invalidate();
              }),
              600)
        << "a picture that all show drawn on, one of them told";
    EXPECT_EQ(recordsFor([&] {
                  items[10]->removeFromParent();
                  groups[0]->addChildAt(items[10], 0);
              }),
              1);
}

} // namespace

namespace {

// A canvas as the app shows one: an opaque background and two page layers over the whole stage, a picture that
// changes every frame above them, and a cover that may hide everything.
struct StillCanvas {
    platform::testing::TestRuntime rt{platform::testing::TestRuntime::Options{.width = 120, .height = 160, .storageDir = {}}};
    std::vector<platform::BitmapPtr> layers;
    platform::BitmapPtr glow = std::make_shared<Bitmap>(Picture::create(16, 16, 0x80FF8040));
    platform::SpritePtr cover = std::make_shared<platform::Sprite>();
    std::shared_ptr<Picture> frame;
    Renderer renderer;
    int step = 0;

    StillCanvas() {
        for (uint32_t argb : {0xFF203040u, 0x60FFFFFFu, 0x00000000u}) {
            auto p = Picture::create(120, 160, argb);
            p->fillRect(10, 10, 50, 3, 0xFFFFFFFF);
            layers.push_back(std::make_shared<Bitmap>(p));
            rt.stage().addChild(layers.back());
        }
        rt.stage().addChild(glow);
        cover->graphics().beginFill(0x000000, 1);
        cover->graphics().drawRect(0, 0, 120, 160);
        renderer.renderStage(rt.stage(), frame);
    }
    // One frame of the glow, with `edit` done first; whether the still layers were held for it.
    bool next(const std::function<void()>& edit = {}) {
        if (edit) edit();
        glow->setPosition(++step % 50, 20);
        renderer.renderStage(rt.stage(), frame);
        Renderer fresh;
        std::shared_ptr<Picture> whole;
        fresh.renderStage(rt.stage(), whole, true);
        EXPECT_TRUE(samePixels(*frame, *whole)) << "frame " << step;
        return renderer.stillLayersHeld();
    }
};

TEST(StillLayers, AreHeldBeneathWhatChangesAndGoWhenTheyChangeOrAreHidden) {
    StillCanvas c;
    for (int i = 0; i < 2; ++i) c.next();
    EXPECT_TRUE(c.next()) << "held once the same layers stayed for a couple of frames";
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(c.next());
    // A layer drawn on: not held until it stays again.
    EXPECT_FALSE(c.next([&] {
        c.layers[1]->picture()->fillRect(30, 30, 4, 4, 0xFF00FF00);
        c.layers[1]->invalidate();
    }));
    for (int i = 0; i < 3; ++i) c.next();
    EXPECT_TRUE(c.next());
    // Hidden beneath an opaque cover over the glow: frames do not use it, so it is let go.
    c.next([&] { c.rt.stage().addChild(c.cover); });
    bool held = true;
    for (int i = 0; i < 8; ++i) held = c.next();
    EXPECT_FALSE(held);
}

TEST(StillLayers, ALayerDrawnOnEveryFrameIsNotPartOfThem) {
    // Drawn on every frame, the middle layer ends the still run: what lies beneath it (the background alone) does
    // not pay for a picture, and nothing is made again frame after frame.
    StillCanvas c;
    int held = 0;
    for (int i = 0; i < 30; ++i)
        held += c.next([&] {
            c.layers[1]->picture()->fillRect(i % 100, 30, 4, 4, 0xFF00FF00);
            c.layers[1]->invalidate();
        });
    EXPECT_EQ(held, 0);
    // When the strokes end, the layers are held again.
    for (int i = 0; i < 4; ++i) c.next();
    EXPECT_TRUE(c.next());
}

} // namespace
