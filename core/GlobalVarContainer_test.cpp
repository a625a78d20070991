/*
 * Checks the platform flags for several manufacturer texts and the emptying of a display tree.
 * Each test installs its own TestRuntime, since the functions under test or the stage depend on
 * it.
 */
#include "core/GlobalVarContainer.h"

#include <gtest/gtest.h>

#include "platform/display/Clip.h"
#include "platform/testing/TestRuntime.h"

using GV = GlobalVarContainer;

TEST(SwitchIOSAndroid, AlwaysEndsAsAndroidAndKeepsWhatItFoundOfWindows) {
    struct Case {
        const char* manufacturer;
        bool windows;
    } cases[] = {{"Apple iOS", false}, {"Android Linux", false}, {"Adobe Windows", true}, {"", false}};
    for (const auto& c : cases) {
        platform::testing::TestRuntime::Options o;
        o.manufacturer = c.manufacturer;
        platform::testing::TestRuntime rt(o);
        // IsWindows is not cleared by SwitchIOSAndroid, so without this reset the empty text,
        // which follows "Adobe Windows", would still see it true.
        GV::ResetForTests();
        GV::SwitchIOSAndroid();
        GV::SwitchIOSAndroid(); // twice gives the same result
        EXPECT_FALSE(GV::IsIOS) << c.manufacturer;
        EXPECT_TRUE(GV::IsAndroid) << c.manufacturer;
        EXPECT_EQ(GV::IsWindows, c.windows) << c.manufacturer;
    }
}

TEST(CleanDisplayObject, EmptiesClipsDepthFirstAndLeavesOtherChildrenWhole) {
    platform::testing::TestRuntime rt;
    GV::CleanDisplayObject(nullptr); // nothing happens
    auto holder = std::make_shared<platform::Sprite>();
    holder->graphics().beginFill(0xFFFFFF);
    holder->graphics().drawRect(0, 0, 10, 10);
    auto clip = platform::Clip::create("ClassTextEffect"); // a clip with a named text field child
    // The clip must start with a child, or the zero count checked at the end would prove nothing.
    ASSERT_GT(clip->numChildren(), 0);
    auto plain = std::make_shared<platform::Sprite>();
    auto grandchild = std::make_shared<platform::Sprite>();
    plain->addChild(grandchild);
    holder->addChild(clip);
    holder->addChild(plain);
    // Placed on the stage so that the last check can tell an emptied holder from a removed one.
    rt.stage().addChild(holder);

    GV::CleanDisplayObject(holder);
    EXPECT_EQ(holder->numChildren(), 0);
    EXPECT_TRUE(holder->graphics().empty());
    EXPECT_EQ(clip->numChildren(), 0);  // cleaned as a clip
    EXPECT_EQ(plain->numChildren(), 1); // not a clip: detached as it is
    EXPECT_TRUE(holder->onStage());     // the container itself stays
}
