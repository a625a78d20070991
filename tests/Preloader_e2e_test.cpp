// The preloader handing over the shell in process. (The first start through the glimmer program, against a
// loopback country service, runs with the example scripts.)
#include <gtest/gtest.h>

#include "platform/display/Stage.h"
#include "core/GlobalVarContainer.h"
#include "tests/support/AppHarness.h"

TEST(PreloaderHandover, ShellShownUnderThePreloaderAfterTheMinimumTime) {
    glimmer_test::AppHarness app;
    app.rt().storage().writeText(app.rt().storage().inStorage("country.txt"), "us|en,es");
    app.startWithPreloader();
    EXPECT_EQ(app.entry()->className(), "Preloader2");
    app.advance(3049);
    ASSERT_NE(startup::main::Current, nullptr); // loaded 50 ms in, waiting for the minimum time
    EXPECT_FALSE(app.shell().onStage());
    app.advance(1);
    EXPECT_EQ(app.shell().parent(), app.entry());
    EXPECT_EQ(app.rt().stage().frameRate(), 30);
    EXPECT_TRUE(GlobalVarContainer::_resizeEventFiredOnceAlready);
    app.advance(2000);
    EXPECT_TRUE(app.tap("ButColorsChange"));
}
