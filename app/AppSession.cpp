/*
 * Prepares one run of the app and takes it down again. The lock from holdStorage goes to the
 * constructor, which turns the options into a RuntimeSetup, assembles the runtime from it and
 * installs it; start then puts the entry on the stage and posts the first resize. Both holdStorage
 * and the constructor find the folder through storageDirOf, so the lock and the runtime agree on
 * it.
 */
#include "app/AppSession.h"
#include "app/SavedPictures.h"

#include <cstdlib>
#include <iostream>

#include "platform/FrameCycle.h"
#include "platform/FrameStats.h"
#include "platform/RuntimeSetup.h"
#include "platform/display/Stage.h"
#include "platform/loop/Clock.h"
#include "platform/sound/SoundManager.h"
#include "platform/storage/StorageLock.h"
#include "startup/Entry.h"

std::filesystem::path AppSession::defaultStorageDir() {
    // A variable set to empty text counts as unset. With no XDG_DATA_HOME and HOME=/home/u the
    // folder is /home/u/.local/share/glimmer.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "glimmer";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local" / "share" / "glimmer";
    return std::filesystem::current_path() / "glimmer-data";
}

std::filesystem::path AppSession::storageDirOf(const AppOptions& o) {
    return o.storage.empty() ? defaultStorageDir() : o.storage;
}

// Only Taken gives nullptr. An Unavailable lock is still returned, so the run goes on without
// holding the folder, and the constructor tests for Held again before it deletes anything.
std::unique_ptr<platform::StorageLock> AppSession::holdStorage(const AppOptions& o) {
    const std::filesystem::path storageDir = storageDirOf(o);
    auto lock = std::make_unique<platform::StorageLock>(storageDir);
    if (lock->state() == platform::StorageLock::State::Taken) {
        std::cerr << "glimmer: another Glimmer is running on the storage folder " << storageDir.string()
                  << "; this one does not start\n";
        return nullptr;
    }
    if (lock->state() == platform::StorageLock::State::Unavailable)
        std::cerr << "glimmer: cannot lock the storage folder " << storageDir.string() << " (" << lock->error()
                  << "); going on\n";
    return lock;
}

AppSession::AppSession(const AppOptions& o, std::unique_ptr<platform::StorageLock> lock,
                       std::unique_ptr<platform::SoundManager> sound)
    : opts_(o), lock_(std::move(lock)) {
    const std::filesystem::path storageDir = storageDirOf(opts_);
    platform::RuntimeSetup setup;
    // What the config file cannot set is said, so a typo does not leave the app on its built-in values unnoticed.
    if (!opts_.config.empty()) {
        for (const auto& problem : setup.settings.loadIni(opts_.config)) std::cerr << "glimmer: " << problem << "\n";
    }
    setup.virtualTime = opts_.headless;
    setup.storageDir = storageDir;
    setup.device.width = opts_.width;
    setup.device.height = opts_.height;
    setup.device.dpi = opts_.dpi;
    setup.device.languages = opts_.langs;
    setup.device.recordOnly = opts_.headless;
    setup.sound = std::move(sound);
    setup.realWeb = true;
    // A window run ignores the network option; a headless one has a network only when it is
    // exactly "on", so the default "off" leaves it without.
    setup.networkAvailable = !opts_.headless || opts_.network == "on";
    setup.offline = opts_.offline;
    setup.ads = opts_.ads;
    setup.renderThreads = opts_.threads;
    rt_ = platform::assembleRuntime(std::move(setup));
    // Writes that a kill cut short leave their temporary files; nothing of this run writes yet. Without the lock
    // they may be another app's writes in flight.
    if (lock_ && lock_->state() == platform::StorageLock::State::Held) rt_->storage().removeStaleTemporaryFiles();
    // Relies on virtualTime being set from the same flag above: a clock of another type would make
    // this cast throw std::bad_cast. In a window run the pointer stays null.
    if (opts_.headless) vclock_ = &dynamic_cast<platform::VirtualClock&>(rt_->clock());
    rt_->sound().setStartMuted(opts_.mute);
    platform::installRuntime(rt_.get());
    if (!opts_.frameStats.empty()) {
        stats_ = std::make_unique<platform::FrameStats>(opts_.frameStats);
        if (stats_->good()) rt_->frames().setStats(stats_.get());
        else std::cerr << "glimmer: cannot write " << opts_.frameStats.string() << "; frames are not measured\n";
    }
}

AppSession::~AppSession() {
    // The frames let go of the stats before these are destroyed, and the loop settles while the
    // runtime is still installed, for work that looks it up.
    rt_->frames().setStats(nullptr);
    stats_.reset();
    rt_->loop().settle(std::chrono::milliseconds(2000));
    platform::installRuntime(nullptr);
}

void AppSession::start() {
    auto stage = rt_->stage();
    stage->addChild(CreateEntry());
    rt_->setPictureSaver([rt = rt_.get()](const std::filesystem::path& file, std::string& error) {
        return savePicture(*rt, file, error);
    });
    // The first resize arrives from the window system after start; both backends give it on the loop.
    rt_->loop().post([stage] { stage->resize(stage->stageWidth(), stage->stageHeight()); });
}
