#include "startup/SaveFeedback.h"

#include <gtest/gtest.h>

#include "platform/display/Stage.h"
#include "platform/raster/Picture.h"
#include "platform/testing/TestRuntime.h"

// The feedback lies over the canvas only: from the first frame to the last, neither the photo with its frame nor
// the flash reaches over the strips beside the canvas (the banner above it, the menu below).
TEST(SaveFeedback, StaysInsideTheCanvasFromStartToEnd) {
    platform::testing::TestRuntime rt;
    auto& stage = rt.stage();
    const platform::Rect canvas{0, 260, double(stage.stageWidth()), 1100};
    SaveFeedback::Show(stage, platform::Picture::create(int(canvas.width), int(canvas.height)), canvas);
    auto feedback = stage.child<SaveFeedback>("SaveFeedback");
    ASSERT_TRUE(feedback);
    int frames = 0;
    for (int64_t t = 0; t < SaveFeedback::kEndMs; t += 10, rt.advance(10)) {
        SCOPED_TRACE(t);
        if (!feedback->parent()) break;
        for (const char* part : {"SavedPicture", "SaveFlash"}) {
            auto p = feedback->getChildByName(part);
            ASSERT_TRUE(p);
            if (!p->visible()) continue;
            const auto b = p->getBounds(&stage);
            EXPECT_GE(b.y, canvas.y - 0.5) << part;
            EXPECT_GE(b.x, canvas.x - 0.5) << part;
            EXPECT_LE(b.y + b.height, canvas.y + canvas.height + 0.5) << part;
            EXPECT_LE(b.x + b.width, canvas.x + canvas.width + 0.5) << part;
        }
        ++frames;
    }
    EXPECT_GT(frames, 100);
    rt.advance(100);
    EXPECT_FALSE(stage.getChildByName("SaveFeedback")) << "gone at the end";
}
