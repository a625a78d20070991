#pragma once
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/raster/Picture.h"

namespace platform {
class Runtime;
} // namespace platform

namespace platform::headless {

// The script's "ad" commands, which drive the test ad network and report what it was asked:
//   ad banner load|fail                 answer the banner's waiting request
//   ad interstitial load|fail|dismiss   answer the interstitial's waiting request, or close the one that shows
//   ad consent yes|no                   answer the consent form that shows
//   ad dialog update|later              answer the services error dialog that shows
//   ad requests                         print each ad request so far, one JSON line each
//   ad state                            print what shows and what waits, one JSON object
// `args` holds what follows "ad". Returns an error text, empty when the command was carried out.
std::string runAdCommand(Runtime& rt, std::istream& args, std::ostream& out);

// The frame as the user sees it: a copy with the ad views laid over it, or nullptr when none shows (the frame is
// then what the user sees).
std::shared_ptr<Picture> withAdViews(Runtime& rt, const Picture& frame);

} // namespace platform::headless
