#include "app/AppSession.h"

#include <cstdlib>

#include "platform/ads/TestAdExtension.h"
#include "platform/display/Stage.h"
#include "platform/loop/Clock.h"
#include "platform/net/CurlWebLoader.h"
#include "platform/sdl/SdlSoundManager.h"
#include "platform/sound/SoundManager.h"
#include "platform/storage/AppDir.h"
#include "startup/Entry.h"

std::filesystem::path AppSession::defaultStorageDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "glimmer";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local" / "share" / "glimmer";
    return std::filesystem::current_path() / "glimmer-data";
}

AppSession::AppSession(const AppOptions& o) : opts_(o) {
    platform::DeploymentSettings settings;
    if (!opts_.config.empty()) settings.loadIni(opts_.config);

    std::unique_ptr<platform::Clock> clock;
    if (opts_.headless) {
        auto vc = std::make_unique<platform::VirtualClock>();
        vclock_ = vc.get();
        clock = std::move(vc);
    } else {
        clock = std::make_unique<platform::RealClock>();
    }
    platform::ConfiguredDevice::Config dc;
    dc.width = opts_.width;
    dc.height = opts_.height;
    dc.dpi = opts_.dpi;
    dc.languages = opts_.langs;
    dc.recordOnly = opts_.headless;
    auto storage = std::make_unique<platform::Storage>(opts_.storage.empty() ? defaultStorageDir() : opts_.storage,
                                                       platform::findAppDir());
    // Writes that a kill cut short leave their temporary files; nothing of this run writes yet.
    storage->removeStaleTemporaryFiles();
    // Headless runs record what they were asked to play; the desktop plays it.
    std::unique_ptr<platform::SoundManager> sound = opts_.headless
                                                        ? std::make_unique<platform::RecordingSoundManager>()
                                                        : platform::sdl::createSoundManager();
    std::unique_ptr<platform::WebLoader> web = std::make_unique<platform::CurlWebLoader>();
    rt_ = std::make_unique<platform::Runtime>(std::move(clock), std::move(storage),
                                              std::make_unique<platform::ConfiguredDevice>(dc), std::move(sound),
                                              std::move(web), std::make_unique<platform::TestAdExtension>(opts_.ads),
                                              settings);
    platform::installRuntime(rt_.get());
    rt_->web().setNetworkAvailable(!opts_.headless || opts_.network == "on");
}

AppSession::~AppSession() {
    rt_->loop().settle(std::chrono::milliseconds(2000));
    platform::installRuntime(nullptr);
}

void AppSession::start() {
    auto stage = rt_->stage();
    stage->addChild(CreateEntry());
    // The first resize arrives from the window system after start; both backends give it on the loop.
    rt_->loop().post([stage] { stage->resize(stage->stageWidth(), stage->stageHeight()); });
}
