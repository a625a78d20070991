#pragma once
#include <string>

#include "platform/display/DisplayObject.h"

// Holds the banner ad at the top of the screen. Stand-in: a labelled test banner area.
class ClassBannerSwitcher : public platform::Sprite {
public:
    ClassBannerSwitcher(double offsetX, double offsetY, double height, double width, std::string alignment);
    std::string className() const override { return "ClassBannerSwitcher"; }
    void SetVisibility(bool shown);
    bool Shown() const { return shown_; }

private:
    bool shown_ = true;
};
