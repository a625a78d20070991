// A seeded random run of edits, each frame drawn incrementally by one live renderer and compared pixel for pixel
// with a fresh renderer drawing everything: whatever the edit, what was drawn again must leave the whole picture.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/raster/Glow.h"
#include "platform/raster/Picture.h"
#include "platform/testing/SamePixels.h"
#include "platform/testing/TestRuntime.h"

namespace {

using namespace platform;

using platform::testing::samePixels;

// A small stage that random edits keep changing: groups of pictures, filled sprites and text fields, and a crowd of
// pictures big enough to be recorded, and taken from the last frame, in chunks on several threads (a third of them
// showing one shared slot). At the bottom, still layers over the whole stage beneath a picture drawn on every frame,
// as a canvas lies beneath its glow: the renderer keeps them as one picture while they stay, and the edits change,
// add, remove, hide and reorder them now and then, in spells of frames with and without such edits.
class Sequence {
public:
    explicit Sequence(uint32_t seed) : rng_(seed) {
        auto& stage = rt_.stage();
        stage.setColor(0x101828);
        layers_ = std::make_shared<Sprite>();
        stage.addChild(layers_);
        for (int i = 0; i < 4; ++i) addLayer();
        animated_ = std::make_shared<Bitmap>(Picture::create(24, 24, 0x80FFD040));
        animated_->setPosition(30, 40);
        stage.addChild(animated_);
        for (int i = 0; i < 8; ++i) {
            auto p = Picture::create(6 + i * 5, 5 + i * 4);
            for (int y = 0; y < p->height(); ++y)
                for (int x = 0; x < p->width(); ++x)
                    p->setPixel32(x, y, (i % 3 == 0 ? 0xFF000000u : static_cast<uint32_t>((x * 29 + y * 13 + i * 40) % 256) << 24) |
                                            (rng_() & 0xFFFFFF));
            pictures_.push_back(p);
        }
        slot_->picture = pictures_[1];
        for (int g = 0; g < 3; ++g) {
            auto group = std::make_shared<Sprite>();
            group->setPosition(g * 20.0, g * 15.5);
            stage.addChild(group);
            groups_.push_back(group);
            for (int i = 0; i < 6; ++i) addSomething(*group);
        }
        crowd_ = std::make_shared<Sprite>();
        // A faint fill of its own: the crowd is recorded each frame, and its children's steps are taken as a whole.
        crowd_->graphics().beginFill(0x203040, 0.25);
        crowd_->graphics().drawRect(10, 10, kW - 20, kH - 20);
        for (int i = 0; i < 1300; ++i) {
            auto holder = std::make_shared<Sprite>();
            auto b = std::make_shared<Bitmap>(pictures_[static_cast<size_t>(i) % pictures_.size()]);
            if (i % 3 == 0) {
                b->showSlot(slot_);
                slotViewers_.push_back(b);
            }
            holder->addChild(b);
            holder->setPosition(pick(0, kW), pick(0, kH));
            crowd_->addChild(holder);
        }
        stage.addChild(crowd_);
        groups_.push_back(crowd_);
    }

    Stage& stage() { return rt_.stage(); }

    // One to three random edits, the animated picture drawn on, and now and then a still layer edited; returns what
    // they were.
    std::string edit() {
        std::string what;
        const int n = 1 + static_cast<int>(rng_() % 3);
        for (int i = 0; i < n; ++i) what += editOnce() + "; ";
        animated_->picture()->fillRect(pick(0, 20), pick(0, 20), 4, 4, 0xFF000000u | (rng_() & 0xFFFFFF));
        animated_->invalidate();
        if (++frames_ % 40 < 16 && rng_() % 3 == 0) what += editLayer() + "; ";
        return what;
    }

private:
    static constexpr int kW = 160, kH = 200;

    int pick(int lo, int hi) { return lo + static_cast<int>(rng_() % static_cast<uint32_t>(hi - lo)); }
    double place(int lo, int hi) { return pick(lo, hi) + (rng_() % 2 ? 0.0 : 0.25 * pick(0, 4)); }

    void addSomething(Container& into) {
        DisplayObjectPtr obj;
        switch (pick(0, 3)) {
        case 0: {
            auto b = std::make_shared<Bitmap>(pictures_[static_cast<size_t>(pick(0, 8))], rng_() % 2 == 0);
            if (rng_() % 3 == 0) b->setScale(0.5 + 0.25 * pick(1, 5));
            obj = b;
            break;
        }
        case 1: {
            auto s = std::make_shared<Sprite>();
            s->graphics().beginFill(rng_() & 0xFFFFFF, 0.3 + 0.1 * pick(0, 8));
            s->graphics().drawRect(0, 0, pick(4, 40), pick(4, 40));
            obj = s;
            break;
        }
        default: {
            auto t = std::make_shared<TextField>();
            t->setBoxSize(pick(30, 90), pick(14, 30));
            TextFormat f;
            f.size = pick(9, 16);
            f.color = rng_() & 0xFFFFFF;
            t->setDefaultTextFormat(f);
            t->setText(words_[static_cast<size_t>(pick(0, static_cast<int>(words_.size())))]);
            obj = t;
            break;
        }
        }
        obj->setPosition(place(-10, kW), place(-10, kH));
        into.addChildAt(obj, pick(0, into.numChildren() + 1));
    }

    // A layer over most of the stage: an opaque picture, a translucent one, a sparse one, or a fill.
    void addLayer() {
        DisplayObjectPtr obj;
        const int kind = pick(0, 4);
        if (kind == 3) {
            auto s = std::make_shared<Sprite>();
            s->graphics().beginFill(rng_() & 0xFFFFFF, rng_() % 2 ? 1.0 : 0.5);
            s->graphics().drawRect(0, 0, kW, kH);
            obj = s;
        } else {
            auto p = Picture::create(kW, kH);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const uint32_t a = kind == 0 ? 255 : kind == 1 ? (x * 3 + y) % 256 : ((x + y) % 7 == 0 ? 255 : 0);
                    p->setPixel32(x, y, a << 24 | (rng_() & 0xFFFFFF));
                }
            obj = std::make_shared<Bitmap>(p);
        }
        if (rng_() % 2) obj->setPosition(place(-10, 10), place(-10, 10));
        layers_->addChildAt(obj, pick(0, layers_->numChildren() + 1));
    }

    // A glow, or none.
    void toggleGlow(DisplayObject& obj) {
        if (obj.filters().empty()) {
            GlowFilter g;
            g.color = rng_() & 0xFFFFFF;
            g.blurX = g.blurY = pick(2, 6);
            obj.setFilters({g});
        } else {
            obj.setFilters({});
        }
    }

    std::string editLayer() {
        if (layers_->numChildren() < 2 || rng_() % 6 == 0) {
            addLayer();
            return "layer added";
        }
        auto obj = layers_->getChildAt(pick(0, layers_->numChildren()));
        switch (pick(0, 7)) {
        case 0: obj->removeFromParent(); return "layer removed";
        case 1: layers_->addChildAt(obj, pick(0, layers_->numChildren())); return "layers reordered";
        case 2: obj->setVisible(!obj->visible()); return "layer shown/hidden";
        case 3: obj->setPosition(place(-10, 10), place(-10, 10)); return "layer moved";
        case 4: obj->setAlpha(0.2 * pick(1, 6)); return "layer alpha";
        case 5: toggleGlow(*obj); return "layer filter";
        default: {
            auto b = std::dynamic_pointer_cast<Bitmap>(obj);
            if (!b || !b->picture()) return "none";
            b->picture()->fillRect(pick(0, kW), pick(0, kH), 5, 5, 0xFF000000u | (rng_() & 0xFFFFFF));
            b->invalidate();
            return "layer drawn on";
        }
        }
    }

    // Any object below the groups (a group's child, or a crowd member's picture or holder).
    DisplayObjectPtr anyLeaf() {
        auto& g = groups_[static_cast<size_t>(pick(0, static_cast<int>(groups_.size())))];
        if (g->numChildren() == 0) return nullptr;
        auto child = g->getChildAt(pick(0, g->numChildren()));
        if (g == crowd_ && rng_() % 2) return std::static_pointer_cast<Container>(child)->getChildAt(0);
        return child;
    }

    std::string editOnce() {
        auto& stage = rt_.stage();
        const int kind = pick(0, 15);
        if (kind == 0) { // add
            addSomething(*groups_[static_cast<size_t>(pick(0, 3))]);
            return "add";
        }
        auto obj = anyLeaf();
        if (!obj || !obj->parent()) return "none";
        switch (kind) {
        case 1: obj->removeFromParent(); return "remove";
        case 2: obj->setPosition(place(-10, kW), place(-10, kH)); return "move";
        case 3: { // reorder among its siblings, or move to another group
            auto parent = obj->parent();
            if (parent != nullptr && parent->parent().get() == &stage && rng_() % 3 == 0) {
                auto& to = groups_[static_cast<size_t>(pick(0, 3))];
                to->addChildAt(obj, pick(0, to->numChildren() + 1));
                return "regroup";
            }
            parent->addChildAt(obj, pick(0, parent->numChildren()));
            return "reorder";
        }
        case 4: obj->setVisible(!obj->visible()); return "show/hide";
        case 5: { // another picture, or the picture drawn on
            auto b = std::dynamic_pointer_cast<Bitmap>(obj);
            if (!b) return "none";
            if (rng_() % 2) {
                b->setPicture(pictures_[static_cast<size_t>(pick(0, 8))]); // and leaves the slot, if it showed it
                std::erase(slotViewers_, b);
                return "picture";
            }
            if (!b->picture()) return "none";
            b->picture()->fillRect(pick(0, 4), pick(0, 4), 3, 3, 0xFF000000u | (rng_() & 0xFFFFFF));
            b->invalidate();
            return "picture drawn on";
        }
        case 6: toggleGlow(*obj); return "filter";
        case 7: {
            auto t = std::dynamic_pointer_cast<TextField>(obj);
            if (!t) return "none";
            t->setText(words_[static_cast<size_t>(pick(0, static_cast<int>(words_.size())))]);
            return "text";
        }
        case 8: obj->setAlpha(0.1 * pick(0, 11)); return "alpha";
        case 9: return slotShowsAnother() ? "slot" : "none";
        case 13: { // the slot's next picture, and one that shows it moves in the same frame
            if (slotViewers_.empty() || !slotShowsAnother()) return "none";
            auto& viewer = slotViewers_[static_cast<size_t>(pick(0, static_cast<int>(slotViewers_.size())))];
            auto moved = viewer->parent() && viewer->parent()->parent() ? viewer->parent() : nullptr;
            (moved ? std::static_pointer_cast<DisplayObject>(moved) : viewer)->setPosition(place(-10, kW), place(-10, kH));
            return "slot and a viewer moves";
        }
        case 14: { // one leaves the slot, keeping the picture it shows (as a paused element does)
            if (slotViewers_.empty()) return "none";
            const size_t at = static_cast<size_t>(pick(0, static_cast<int>(slotViewers_.size())));
            auto viewer = slotViewers_[at];
            slotViewers_.erase(slotViewers_.begin() + static_cast<ptrdiff_t>(at));
            viewer->setPicture(viewer->picture());
            return "leaves the slot";
        }
        case 10: { // a whole group moves or fades
            auto& g = groups_[static_cast<size_t>(pick(0, static_cast<int>(groups_.size())))];
            if (rng_() % 2) g->setPosition(place(-20, 20), place(-20, 20));
            else g->setAlpha(0.5 + 0.1 * pick(0, 6));
            return "group";
        }
        case 11: { // takes up the slot (often showing the same picture for now)
            auto b = std::dynamic_pointer_cast<Bitmap>(obj);
            if (!b) return "none";
            if (rng_() % 2) slot_->picture = b->picture();
            b->showSlot(slot_);
            slotViewers_.push_back(b);
            return "joins the slot";
        }
        default: obj->setScale(0.5 + 0.25 * pick(0, 5)); return "scale";
        }
    }

    // The slot shows another picture (now and then a clear one, or none); one bitmap that shows it says so.
    bool slotShowsAnother() {
        for (const auto& viewer : slotViewers_)
            if (viewer->onStage()) {
                const int which = pick(0, 10);
                slot_->picture = which < 8 ? pictures_[static_cast<size_t>(which)] : which == 8 ? clear_ : nullptr;
                viewer->slotChanged();
                return true;
            }
        return false;
    }

    platform::testing::TestRuntime rt_{platform::testing::TestRuntime::Options{.width = kW, .height = kH, .storageDir = {}}};
    std::mt19937 rng_;
    std::vector<std::shared_ptr<Picture>> pictures_;
    std::shared_ptr<Picture> clear_ = Picture::create(9, 7); // every pixel transparent
    std::shared_ptr<PictureSlot> slot_ = std::make_shared<PictureSlot>();
    std::vector<BitmapPtr> slotViewers_;
    std::vector<ContainerPtr> groups_;
    ContainerPtr crowd_;
    ContainerPtr layers_;
    BitmapPtr animated_;
    int frames_ = 0;
    std::vector<std::string> words_{"Hello", "Glimmer", "مرحبا", "שלום", "こんにちは", "Ünïcødé", "a", ""};
};

// Threads, and the frame's scale (a window smaller than the device screen draws the stage at its own size).
class RandomEdits : public ::testing::TestWithParam<std::tuple<int, double>> {};

TEST_P(RandomEdits, EveryFrameDrawnIncrementallyIsTheWholePicture) {
    const auto [threads, scale] = GetParam();
    Sequence seq(20260 + static_cast<uint32_t>(threads));
    Renderer live;
    live.setThreads(threads);
    live.setFrameScale(scale);
    std::shared_ptr<Picture> frame;
    live.renderStage(seq.stage(), frame);
    EXPECT_EQ(frame->width(), live.frameWidth(seq.stage()));
    std::string log;
    int held = 0;
    for (int f = 0; f < 300; ++f) {
        const std::string what = seq.edit();
        // The last few frames' edits: a fault may show a frame or two after the edit that caused it.
        log = log.substr(log.size() > 300 ? log.size() - 300 : 0) + " | " + what;
        live.renderStage(seq.stage(), frame);
        held += live.stillLayersHeld() ? 1 : 0;
        for (const auto& r : live.damage()) ASSERT_TRUE((PixelRect{0, 0, frame->width(), frame->height()}.contains(r)));
        Renderer fresh;
        fresh.setFrameScale(scale);
        std::shared_ptr<Picture> whole;
        fresh.renderStage(seq.stage(), whole, true);
        ASSERT_TRUE(samePixels(*frame, *whole)) << "frame " << f << " after: " << log;
    }
    // The still layers were held through much of the run, so the frames above compared them too.
    EXPECT_GT(held, 60);
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndScales, RandomEdits,
                         ::testing::Values(std::tuple{1, 1.0}, std::tuple{4, 1.0}, std::tuple{1, 0.5}, std::tuple{4, 0.5175}));

} // namespace
