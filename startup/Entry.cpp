#include "startup/Entry.h"

#include "platform/Runtime.h"
#include "core/GlobalVarContainer.h"
#include "startup/Preloader2.h"
#include "startup/main.h"

namespace {
// The frame rate the main content declares; the preloader gives it to the stage when it shows the content.
constexpr double kMainContentFrameRate = 30;
} // namespace

std::shared_ptr<platform::DisplayObject> CreateEntry() {
    GlobalVarContainer::ApplyDeploymentSettings();
    // The shell is linked into the program, so loading it is creating it; the report still comes on the loop,
    // as a package loader's would.
    return std::make_shared<Preloader2>([](Preloader2::ContentReady ready) {
        platform::runtime().loop().post([ready = std::move(ready)] { ready(std::make_shared<startup::main>(), kMainContentFrameRate); });
    });
}
