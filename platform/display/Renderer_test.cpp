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
