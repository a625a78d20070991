/*
 * Settles the app's stage size at the first resize and lets callers wait for it. The size and the
 * flag marking it settled are global settings. A caller that comes later therefore runs at once
 * and keeps the stored size.
 */
#include "startup/FirstResize.h"

#include <algorithm>
#include <memory>

#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;

void ApplyFirstResizeRule() {
    GV::_resizeEventFiredOnceAlready = true;
    auto& stage = *platform::runtime().stage();
    double w, h;
    if (!GV::IsWindows) {
        // Each side takes the smaller of the two values on its own.
        const platform::Rect& b = GV::ScreenBounds();
        w = std::min<double>(stage.fullScreenWidth(), b.width);
        h = std::min<double>(stage.fullScreenHeight(), b.height);
    } else {
        w = stage.stageWidth();
        h = stage.stageHeight();
    }
    // The app is laid out in portrait whatever way the device is held.
    GV::_stageWidth = std::min(w, h);
    // A 2400 by 1080 landscape screen is stored as 1080 wide and 2400 high.
    GV::_stageHeight = std::max(w, h);
}

void WhenStageSized(platform::ScopedConnection& pending, std::function<void()> then) {
    if (GV::_resizeEventFiredOnceAlready) {
        then();
        return;
    }
    auto& stage = *platform::runtime().stage();
    stage.setAlign("TL");
    stage.setScaleMode("noScale");
    // Handled once: the listener goes at the first resize.
    pending = stage.addEventListener(platform::events::RESIZE, [&pending, then = std::move(then)](platform::Event&) {
        pending.disconnect();
        ApplyFirstResizeRule();
        then();
    });
}
