#include "platform/ads/TestAdExtension.h"

#include "platform/Runtime.h"

namespace platform {

// Answers come back later on the loop, as the network's would.
void TestAdExtension::requestConsentUpdate(std::function<void(bool ok)> done) {
    const bool ok = mode_ != "none" && !failUpdate;
    runtime().loop().post([done = std::move(done), ok] { done(ok); });
}

void TestAdExtension::loadConsentForm(std::function<void(bool ok)> done) {
    const bool ok = mode_ != "none" && !failFormLoad && formAvailable;
    runtime().loop().post([done = std::move(done), ok] { done(ok); });
}

} // namespace platform
