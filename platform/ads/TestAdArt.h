#pragma once
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/raster/Picture.h"

namespace platform::testads {

// The pictures of the test ad network. Every one says plainly that it is a test ad. `dp` is the size of one
// density-independent unit in pixels.
PicturePtr drawBanner(int width, int height, double dp, bool childDirected);
// A full-screen interstitial; `close` gets the close control's rectangle.
PicturePtr drawInterstitial(int width, int height, double dp, Rect& close);
// A dialog card over a veil that covers the screen; `buttons` gets one rectangle per button label.
PicturePtr drawDialog(int width, int height, double dp, const std::string& title, const std::string& body,
                      const std::vector<std::string>& labels, std::vector<Rect>& buttons);

} // namespace platform::testads
