/*
 * Builds small scenes in code and checks what the display tree, the renderer and pictures make of
 * them. The stage tests add objects to the stage of a `TestRuntime`, then compare what `hitTarget`
 * returns or the order in which listeners wrote to a log string. The renderer tests read single
 * pixels of the finished picture, so a wrong position, colour or skipped redraw shows as a wrong
 * value.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/testing/TestRuntime.h"

using namespace platform;

namespace {
// The rectangle starts at the sprite's own origin, so its position alone decides which stage
// points it covers.
SpritePtr box(const std::string& name, double x, double y, double w, double h) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    s->graphics().beginFill(0xFF0000, 0); // fully transparent fills still take presses
    s->graphics().drawRect(0, 0, w, h);
    s->setPosition(x, y);
    return s;
}
} // namespace

TEST(DisplayTree, StageNoticesFireParentFirstOnAddAndChildFirstOnRemove) {
    platform::testing::TestRuntime rt;
    std::string log;
    auto parent = std::make_shared<Sprite>();
    auto child = std::make_shared<Sprite>();
    // Joined while both are off stage, so the single `addChild` on the stage below has to notify
    // the whole subtree.
    parent->addChild(child);
    for (auto& [obj, tag] : {std::pair{parent, std::string("P")}, std::pair{child, std::string("C")}}) {
        // `tag = tag` copies the string into the listener: the pairs last only as long as this
        // loop, and the listeners run after it.
        obj->addEventListener(events::ADDED_TO_STAGE, [&log, tag = tag](Event&) { log += "+" + tag; });
        obj->addEventListener(events::REMOVED_FROM_STAGE, [&log, tag = tag](Event&) { log += "-" + tag; });
    }
    rt.stage().addChild(parent);
    rt.stage().removeChild(parent);
    EXPECT_EQ(log, "+P+C-C-P");
    parent->addChild(child); // re-adding off stage fires nothing
    EXPECT_EQ(log, "+P+C-C-P");
}

TEST(DisplayTree, HitTestingHonoursVisibilityMouseEnabledAndMouseChildren) {
    platform::testing::TestRuntime rt;
    auto layer = box("layer", 0, 0, 100, 100);
    auto inner = box("inner", 10, 10, 20, 20);
    layer->addChild(inner);
    auto top = box("top", 50, 50, 50, 50);
    rt.stage().addChild(layer);
    rt.stage().addChild(top);

    EXPECT_EQ(rt.stage().hitTarget(15, 15), inner);
    EXPECT_EQ(rt.stage().hitTarget(60, 60), top);
    // With `top` hidden, (60, 60) falls to `layer`, whose own fill reaches to 100.
    top->setVisible(false);
    EXPECT_EQ(rt.stage().hitTarget(60, 60), layer);
    // The same point gives `layer` by two routes: first its children are shut out as a group, then
    // `inner` alone is disabled.
    layer->setMouseChildren(false);
    EXPECT_EQ(rt.stage().hitTarget(15, 15), layer);
    layer->setMouseChildren(true);
    inner->setMouseEnabled(false);
    EXPECT_EQ(rt.stage().hitTarget(15, 15), layer);
    EXPECT_EQ(rt.stage().hitTarget(500, 500), nullptr);

    // Containers without content of their own still pass presses to their children, however deep.
    auto holder = std::make_shared<Container>();
    auto middle = std::make_shared<Sprite>();
    auto button = box("button", 300, 300, 40, 40);
    middle->addChild(button);
    holder->addChild(middle);
    rt.stage().addChild(holder);
    EXPECT_EQ(rt.stage().hitTarget(310, 310), button);

    // A picture over a button belongs to its container: the press never falls through to the button beneath.
    auto panel = box("panel", 600, 600, 10, 10);
    // `under` and `picture` both span 600 to 700 on the stage, while the panel's own fill ends at
    // 610. At (650, 650) the panel can therefore be the answer only through what it contains.
    auto under = box("under", 0, 0, 100, 100);
    auto picture = std::make_shared<Bitmap>(Picture::create(100, 100, 0xFFFFFFFF));
    panel->addChild(under);
    panel->addChild(picture);
    picture->setPosition(0, 0);
    under->setPosition(0, 0);
    rt.stage().addChild(panel);
    EXPECT_EQ(rt.stage().hitTarget(650, 650), panel);
    panel->setMouseEnabled(false); // a disabled object lets presses through to what lies beneath
    EXPECT_EQ(rt.stage().hitTarget(650, 650), nullptr);
}

TEST(DisplayTree, PressBubblesAndReleaseOutsideReachesThePressedObject) {
    platform::testing::TestRuntime rt;
    auto layer = box("layer", 0, 100, 200, 200);
    auto other = box("other", 300, 0, 50, 50);
    rt.stage().addChild(layer);
    rt.stage().addChild(other);
    std::string log;
    // Starts at values the press cannot produce, so a listener that never ran fails the checks
    // below.
    double lx = -1, ly = -1;
    layer->addEventListener(events::MOUSE_DOWN, [&](Event& e) {
        auto& me = static_cast<MouseEvent&>(e);
        lx = me.localX;
        ly = me.localY;
        log += "down ";
    });
    layer->addEventListener(events::MOUSE_UP, [&](Event&) { log += "up "; });
    layer->addEventListener(events::RELEASE_OUTSIDE, [&](Event&) { log += "outside "; });
    rt.stage().addEventListener(events::MOUSE_DOWN, [&](Event&) { log += "stage "; });
    // `layer` sits at (0, 100), so the stage point (20, 130) is (20, 30) in its own coordinates.
    rt.stage().pointerDown(20, 130);
    // (310, 10) lies inside `other`, yet the object that took the press still hears of the
    // release, as an outside one.
    rt.stage().pointerUp(310, 10);
    EXPECT_EQ(log, "down stage outside ");
    EXPECT_DOUBLE_EQ(lx, 20);
    EXPECT_DOUBLE_EQ(ly, 30);
    log.clear();
    rt.stage().pointerDown(20, 130);
    rt.stage().pointerUp(25, 135);
    EXPECT_EQ(log, "down stage up ");
}

TEST(DisplayTree, EditorGraphicsHaveLooksNamedChildrenAndTextFields) {
    platform::testing::TestRuntime rt;
    auto icon = Clip::create("ClassEffectIcon");
    EXPECT_EQ(icon->totalFrames(), 17);
    EXPECT_EQ(icon->currentFrame(), 1);
    // Frames count from 1, and a number past the end stops at the last one: 99 becomes 17.
    icon->gotoAndStop(99);
    EXPECT_EQ(icon->currentFrame(), 17);
    auto counter = Clip::create("ClassTextEffect");
    auto field = counter->child<TextField>("effect");
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->text().empty());
    EXPECT_GT(field->defaultTextFormat().size, 0);
    // An unknown name gives an empty clip rather than null, so callers can use the result without
    // a check.
    auto missing = Clip::create("NoSuchGraphic");
    EXPECT_EQ(missing->totalFrames(), 0);
    EXPECT_EQ(missing->width(), 0);
}

TEST(Renderer, RendersOnlyWhenSomethingChanged) {
    platform::testing::TestRuntime rt;
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0x00FF00);
    s->graphics().drawRect(0, 0, 10, 10);
    rt.stage().addChild(s);
    Renderer r;
    std::shared_ptr<Picture> frame;
    EXPECT_TRUE(r.renderStage(rt.stage(), frame));
    // Nothing changed since the last call, so it reports false, and the frame keeps the pixels
    // read below.
    EXPECT_FALSE(r.renderStage(rt.stage(), frame));
    EXPECT_EQ(frame->getPixel32(5, 5), 0xFF00FF00u);
    s->setX(100);
    EXPECT_TRUE(r.renderStage(rt.stage(), frame));
    EXPECT_EQ(frame->getPixel32(105, 5), 0xFF00FF00u);
    // The place the sprite left must be drawn again too: column 5 goes back to opaque black.
    EXPECT_EQ(frame->getPixel32(5, 5), 0xFF000000u);
    EXPECT_EQ(r.framesRendered(), 2u);
    // Another renderer drawing the same stage hides no change from this one.
    s->setX(50);
    // `other` draws the move to 50 first. A single changed flag on the stage, cleared by whoever
    // draws, would make `r` skip it.
    Renderer other;
    std::shared_ptr<Picture> elsewhere;
    EXPECT_TRUE(other.renderStage(rt.stage(), elsewhere));
    EXPECT_TRUE(r.renderStage(rt.stage(), frame));
    EXPECT_EQ(frame->getPixel32(55, 5), 0xFF00FF00u);
    EXPECT_EQ(frame->getPixel32(105, 5), 0xFF000000u);
}

TEST(Renderer, DrawsAnObjectIntoAPictureThroughATransform) {
    platform::testing::TestRuntime rt;
    auto pic = Picture::create(4, 4, 0xFF0000FF);
    Bitmap bmp(pic);
    bmp.setPosition(50, 50); // its own position is ignored when drawn into a picture
    // Doubling the 4 x 4 picture fills this one exactly, so (7, 7) shows its last pixel; an offset
    // of 50 would leave both corners empty.
    Picture target(8, 8);
    Renderer::drawInto(target, bmp, Matrix::scaling(2, 2), false, true);
    EXPECT_EQ(target.getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(target.getPixel32(7, 7), 0xFF0000FFu);
}

TEST(Picture, StoresPremultipliedAndReadsUnmultiplied) {
    Picture p(2, 1);
    p.setPixel32(0, 0, 0x80FF0000);
    // Red is stored times alpha: 255 * 128 / 255 = 128, or 0x80. Reading divides it out again and
    // gives 255.
    EXPECT_EQ(p.data()[0], 0x80800000u);
    EXPECT_EQ(p.getPixel32(0, 0), 0x80FF0000u);
    // Outside the 2 x 1 picture a read gives 0.
    EXPECT_EQ(p.getPixel32(5, 5), 0u);
    const uint64_t v = p.version();
    p.fill(0xFFFFFFFF);
    EXPECT_GT(p.version(), v);
    auto copy = p.clone();
    EXPECT_EQ(copy->getPixel32(1, 0), 0xFFFFFFFFu);
}
