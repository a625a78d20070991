/*
 * Builds the loop, stage and frame cycle on top of the services it is given, and keeps the
 * process-wide pointer through which other code finds them. Installation is separate from
 * construction: installRuntime() must run before runtime() or the accessors built on it are used.
 * A few accessors answer with an empty value instead of aborting when nothing is installed.
 */
#include "platform/Runtime.h"

#include <cstdio>
#include <cstdlib>

#include "platform/FrameCycle.h"
#include "platform/display/Stage.h"
#include "platform/display/SvgGraphic.h"
#include "platform/text/FontSetup.h"

namespace platform {

namespace {
// Not owned: whoever installs a runtime keeps it alive.
Runtime* installed = nullptr;
}

Runtime::Runtime(std::unique_ptr<Clock> clock, std::unique_ptr<Storage> storage, std::unique_ptr<Device> device,
                 std::unique_ptr<SoundManager> sound, std::unique_ptr<WebLoader> web, std::unique_ptr<AdExtension> ads,
                 DeploymentSettings settings)
    : clock_(std::move(clock)), storage_(std::move(storage)), device_(std::move(device)), sound_(std::move(sound)),
      web_(std::move(web)), ads_(std::move(ads)), settings_(std::move(settings)) {
    // The order matters: the loop refers to the clock, the stage takes its size from the device,
    // and the frame cycle keeps references to both loop and stage.
    loop_ = std::make_unique<Loop>(*clock_);
    stage_ = std::make_shared<Stage>(device_->fullScreenWidth(), device_->fullScreenHeight());
    stage_->setFullScreenSize(device_->fullScreenWidth(), device_->fullScreenHeight());
    frames_ = std::make_unique<FrameCycle>(*loop_, *stage_);
}

Runtime::~Runtime() {
    // Destroying a runtime that isn't the installed one leaves the installed one in place. From
    // here on, code run by the teardown below finds no runtime if this was the installed one.
    if (installed == this) installed = nullptr;
    // The stage is shared and may outlive this object, so its children are taken off explicitly.
    if (stage_) stage_->removeChildren();
    frames_.reset();
}

std::optional<std::filesystem::path> Runtime::savePicture(const std::filesystem::path& file, std::string& error) {
    if (!saver_) {
        error = "there is no picture to save";
        return std::nullopt;
    }
    return saver_(file, error);
}

Runtime& runtime() {
    if (!installed) {
        std::fputs("glimmer: no runtime installed\n", stderr);
        std::abort();
    }
    return *installed;
}

bool hasRuntime() { return installed != nullptr; }
void installRuntime(Runtime* rt) { installed = rt; }

// The floors below the runtime declare what they reach of the installed one; it is handed out here, at call time,
// so that they include nothing above them.
Loop& appLoop() { return runtime().loop(); }
DeploymentSettings& appSettings() { return runtime().settings(); }
WebLoader& appWeb() { return runtime().web(); }
Device& appDevice() { return runtime().device(); }
StagePtr appStage() { return hasRuntime() ? runtime().stage() : nullptr; }
std::filesystem::path appGraphicClassFolder(const std::string& className) {
    // safeJoin() serves only as a test of the name here; its result is dropped. A refused name
    // gives an empty path, just as a missing runtime does.
    if (!hasRuntime() || !safeJoin("", className)) return {};
    return runtime().storage().appDir() / "graphics" / className;
}

namespace text {
std::filesystem::path appFontFolder() {
    return hasRuntime() ? runtime().storage().appDir() / "fonts" : std::filesystem::path();
}
} // namespace text

} // namespace platform
