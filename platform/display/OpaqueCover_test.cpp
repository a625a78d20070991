/*
 * Puts a red sprite beneath a blue form and counts the red sprite's draw calls to tell whether the
 * form was taken as hiding it. The cases vary one property of the form at a time: size, alpha,
 * visibility, position, filters or nesting. The form is then removed and the same stage rendered
 * again into the same frame, to show that what was skipped comes back.
 */
#include "platform/display/OpaqueCover.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/raster/Picture.h"

namespace platform {
namespace {

// Counts how often it is recorded.
struct Counted : Sprite {
    int recorded = 0;
    // Reached only when the object is really walked: steps taken again from an earlier frame do
    // not pass through here.
    void draw(Recorder& rec, const Matrix& m, double alpha) override {
        ++recorded;
        Sprite::draw(rec, m, alpha);
    }
};

SpritePtr filled(double x, double y, double w, double h, uint32_t rgb, double alpha = 1) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(rgb, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphicsChanged();
    return s;
}

// What lies beneath a form is recorded exactly when the form hides none of the frame's pixels from it.
TEST(OpaqueCover, OnlyAWholeOpaqueFillHidesWhatIsBeneath) {
    // The edges decide the cases: a fill of height H - 1 ends at 95, short of the target's bottom
    // at 96, while one of W + 4 by H + 4 reaches past both far edges and still covers.
    constexpr int W = 64, H = 96;
    struct Case {
        const char* what;
        std::function<SpritePtr()> form;
        bool hides;
    } cases[] = {
        {"a fill over the whole stage", [] { return filled(0, 0, W + 4, H + 4, 0x0000FF); }, true},
        {"the fill of a child, as the book chooser's backdrop",
         [] {
             auto f = std::make_shared<Sprite>();
             f->addChild(filled(0, 0, W, H, 0x0000FF));
             return f;
         },
         true},
        {"a fill a pixel short of the stage", [] { return filled(0, 0, W, H - 1, 0x0000FF); }, false},
        {"a fill that lets some through", [] { return filled(0, 0, W, H, 0x0000FF, 0.99); }, false},
        {"an opaque fill in a half-transparent form",
         [] {
             auto f = filled(0, 0, W, H, 0x0000FF);
             // The fill itself stays opaque; the form's alpha of 0.5 multiplies in and rules it
             // out before its fills are looked at.
             f->setAlpha(0.5);
             return f;
         },
         false},
        {"a hidden form",
         [] {
             auto f = filled(0, 0, W, H, 0x0000FF);
             f->setVisible(false);
             return f;
         },
         false},
        {"a form shifted off the corner",
         [] {
             auto f = filled(0, 0, W, H, 0x0000FF);
             // The fill now spans x from 1 to 65, which leaves the column at 0 open.
             f->setPosition(1, 0);
             return f;
         },
         false},
        {"a filtered form",
         [] {
             auto f = filled(0, 0, W, H, 0x0000FF);
             GlowFilter g;
             g.knockout = true;
             f->setFilters({g});
             return f;
         },
         false},
        {"a fill three levels down", [] {
             // The form is searched with one level to go and `g` with none, so the fill inside `g`
             // is not reached although it would cover.
             auto f = std::make_shared<Sprite>(), g = std::make_shared<Sprite>();
             g->addChild(filled(0, 0, W, H, 0x0000FF));
             f->addChild(g);
             return f;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto stagePtr = std::make_shared<Stage>(W, H);
        Stage& stage = *stagePtr;
        auto beneath = std::make_shared<Counted>();
        beneath->graphics().beginFill(0xFF0000, 1);
        beneath->graphics().drawRect(0, 0, W, H);
        // Added first, so it lies at index 0 and the form at index 1, the lowest index the search
        // for a cover looks at.
        stage.addChild(beneath);
        auto form = c.form();
        stage.addChild(form);
        // A renderer for each case, so no steps recorded for an earlier stage can be taken again.
        Renderer r;
        std::shared_ptr<Picture> frame;
        r.renderStage(stage, frame);
        EXPECT_EQ(beneath->recorded, c.hides ? 0 : 1);

        // A hiding cover shows only itself, as it would over anything.
        if (c.hides) {
            // Pixels are ARGB: opaque blue is expected. The first wrong pixel ends the whole test,
            // rather than reporting up to 6144 of them.
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) ASSERT_EQ(frame->getPixel32(x, y), 0xFF0000FFu) << x << "," << y;
        }
        // Uncovered, what was beneath is recorded again and shows.
        form->removeFromParent();
        // The sprite beneath has not changed since the first frame, yet in the hiding cases that
        // frame holds no steps of it to take again.
        r.renderStage(stage, frame);
        EXPECT_EQ(frame->getPixel32(W / 2, H / 2), 0xFFFF0000u);
    }
}

} // namespace
} // namespace platform
