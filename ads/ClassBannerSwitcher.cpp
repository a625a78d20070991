#include "ads/ClassBannerSwitcher.h"

ClassBannerSwitcher::ClassBannerSwitcher(double offsetX, double offsetY, double height, double width, std::string alignment) {
    (void)alignment;
    setName("Banner");
    setMouseEnabled(false);
    setPosition(offsetX, offsetY);
    graphics().beginFill(0x3A3A5A, 1);
    graphics().drawRect(0, 0, width, height);
    graphicsChanged();
}

void ClassBannerSwitcher::SetVisibility(bool shown) {
    shown_ = shown;
    setVisible(shown);
}
