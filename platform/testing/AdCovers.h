#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/TestRuntime.h"

namespace platform::testing {

// What of the test ad network can cover the whole app, and what back does to it.
struct AdCover {
    std::string what;
    bool closesOnBack; // the interstitial closes as its close button would; the forms wait for their answer
};
const std::vector<AdCover>& adCovers();

// Shows that cover over the app of `rt` (the interstitial loaded and shown, the consent form, the services dialog).
// Keep what it returns while the cover is to show, as the app's holder keeps its ad.
std::shared_ptr<void> showAdCover(TestRuntime& rt, const AdCover& cover);
// Whether it still shows.
bool adCoverShows(TestRuntime& rt, const AdCover& cover);

} // namespace platform::testing
