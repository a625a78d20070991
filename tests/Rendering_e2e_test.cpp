// The screen as the frame cycle draws it while the app runs: only what changed is drawn again, by several threads,
// and yet every frame is the picture one thread drawing everything would make, on every screen of the app.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drawing/ClassElement.h"
#include "platform/FrameCycle.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/raster/Picture.h"
#include "core/GlobalVarContainer.h"
#include "startup/main.h"
#include "tests/support/AppHarness.h"

namespace {

class LiveScreen : public ::testing::Test {
protected:
    LiveScreen() {
        ClassElement::Frames.clear();
        app.rt().storage().writeText(app.rt().storage().inStorage("lang.txt"), "en");
        auto& cycle = app.rt().rt().frames();
        cycle.setRenderThreads(4);
        // A presenter makes the cycle draw every frame that changed, as on the desktop.
        cycle.setPresenter([this](const platform::Picture& frame) {
            shown = &frame;
            ++presented;
        });
        app.start();
    }
    ~LiveScreen() override { app.rt().rt().frames().setPresenter(nullptr); }

    // The frame on screen is the whole picture, and so is a drawing of it by any number of threads.
    void expectWholePicture(const std::string& where) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(shown);
        std::shared_ptr<platform::Picture> one;
        platform::Renderer single;
        single.renderStage(app.rt().stage(), one, true);
        EXPECT_TRUE(same(*shown, *one)) << "the live frame";
        for (int threads : {2, 3, 8}) {
            platform::Renderer r;
            r.setThreads(threads);
            std::shared_ptr<platform::Picture> f;
            r.renderStage(app.rt().stage(), f, true);
            EXPECT_TRUE(same(*f, *one)) << threads << " threads";
        }
    }
    static bool same(const platform::Picture& a, const platform::Picture& b) {
        a.flush();
        b.flush();
        return a.width() == b.width() && a.height() == b.height() &&
               std::memcmp(a.data(), b.data(), static_cast<size_t>(a.stride()) * a.height()) == 0;
    }
    void stroke(double x0, double y0, double x1, double y1, int moves) {
        auto& stage = app.rt().stage();
        stage.pointerDown(x0, y0);
        app.advance(33);
        for (int i = 1; i <= moves; ++i) {
            stage.pointerMove(x0 + (x1 - x0) * i / moves, y0 + (y1 - y0) * i / moves);
            app.advance(33);
        }
        stage.pointerUp(x1, y1);
        app.advance(33);
    }

    glimmer_test::AppHarness app;
    const platform::Picture* shown = nullptr;
    int presented = 0;
};

TEST_F(LiveScreen, EveryFrameIsTheWholePictureWhileDrawingAnimatingAndColoring) {
    app.advance(4000);
    ASSERT_TRUE(app.find<platform::Sprite>("MainPlay") && app.find<platform::Sprite>("MainPlay")->visible());
    expectWholePicture("main screen");

    const double top = app.find<platform::Sprite>("Inner")->getBounds().y;
    stroke(100, top + 100, 900, top + 1000, 20);
    expectWholePicture("after a stroke");
    ASSERT_TRUE(app.tap("EffectIcon4"));
    stroke(900, top + 200, 150, top + 900, 12);
    app.advance(1100); // everything animates
    expectWholePicture("animating");
    const int before = presented;
    app.advance(330);
    EXPECT_GE(presented - before, 9) << "an animating canvas is drawn every frame";
    expectWholePicture("animating later");

    ASSERT_TRUE(app.tap("ButColoringPage"));
    app.advance(200);
    expectWholePicture("chooser");
    ASSERT_TRUE(app.tap("Book4"));
    app.advance(500);
    expectWholePicture("page");
    ASSERT_TRUE(app.tap("ButColors"));
    app.advance(100);
    stroke(300, top + 300, 700, top + 800, 9);
    expectWholePicture("colored");
    ASSERT_TRUE(app.tap("EffectIcon17")); // clear the page
    app.advance(100);
    expectWholePicture("cleared");
}

} // namespace
