/*
 * Turns a setup into a working runtime by choosing an implementation for each service and filling
 * in defaults for what was left empty. The setup is taken by value and its sound manager and
 * settings are moved out, so anything read from them has to be read before the move. Network state
 * and render threads are set last, on the finished runtime.
 */
#include "platform/RuntimeSetup.h"

#include <string>

#include "platform/FrameCycle.h"
#include "platform/ads/TestAdExtension.h"
#include "platform/loop/Clock.h"
#include "platform/net/CurlWebLoader.h"
#include "platform/net/OfflineWebLoader.h"
#include "platform/storage/AppDir.h"

namespace platform {

std::unique_ptr<Runtime> assembleRuntime(RuntimeSetup setup) {
    std::unique_ptr<Clock> clock;
    if (setup.virtualTime) clock = std::make_unique<VirtualClock>();
    else clock = std::make_unique<RealClock>();
    std::unique_ptr<SoundManager> sound = std::move(setup.sound);
    if (!sound) sound = std::make_unique<RecordingSoundManager>();
    std::unique_ptr<WebLoader> web;
    // Offline wins over a request for the real web.
    if (setup.realWeb && !setup.offline) {
        auto curl = std::make_unique<CurlWebLoader>();
        // On the virtual clock real requests carry the app's own time, which a test server logs beside its own.
        if (setup.virtualTime)
            curl->setStampHeader([c = clock.get()] { return "X-Glimmer-Virtual-Ms: " + std::to_string(c->uptime()); });
        web = std::move(curl);
    } else {
        web = std::make_unique<OfflineWebLoader>();
    }
    // Reads testAds while the settings are still in place; they are moved into the runtime further
    // down.
    auto ads = std::make_unique<TestAdExtension>(setup.ads, setup.settings.testAds);
    ads->offline = setup.offline;
    const std::filesystem::path appDir = setup.appDir.empty() ? findAppDir() : setup.appDir;
    auto rt = std::make_unique<Runtime>(std::move(clock), std::make_unique<Storage>(setup.storageDir, appDir),
                                        std::make_unique<ConfiguredDevice>(setup.device), std::move(sound),
                                        std::move(web), std::move(ads),
                                        std::move(setup.settings));
    rt->web().setNetworkAvailable(setup.networkAvailable && !setup.offline);
    rt->frames().setRenderThreads(setup.renderThreads);
    return rt;
}

} // namespace platform
