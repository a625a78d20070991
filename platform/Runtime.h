#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdExtension.h"
#include "platform/device/Device.h"
#include "platform/loop/Loop.h"
#include "platform/net/WebLoader.h"
#include "platform/settings/DeploymentSettings.h"
#include "platform/sound/SoundManager.h"
#include "platform/storage/Storage.h"

namespace platform {

class FrameCycle;
class Stage;

// Everything product code reaches of the machine. assembleRuntime() (RuntimeSetup.h) builds one and the backend
// installs it for the run; product code finds it through runtime(). Tests build a headless one per test process.
class Runtime {
public:
    Runtime(std::unique_ptr<Clock> clock, std::unique_ptr<Storage> storage, std::unique_ptr<Device> device,
            std::unique_ptr<SoundManager> sound, std::unique_ptr<WebLoader> web, std::unique_ptr<AdExtension> ads,
            DeploymentSettings settings);
    ~Runtime();

    Clock& clock() { return *clock_; }
    Loop& loop() { return *loop_; }
    Storage& storage() { return *storage_; }
    Device& device() { return *device_; }
    SoundManager& sound() { return *sound_; }
    WebLoader& web() { return *web_; }
    AdExtension& ads() { return *ads_; }
    DeploymentSettings& settings() { return settings_; }
    const std::shared_ptr<Stage>& stage() { return stage_; }
    // The frame cycle both backends drive.
    FrameCycle& frames() { return *frames_; }

    void replaceWeb(std::unique_ptr<WebLoader> web) { web_ = std::move(web); }

    // Saving the child's picture when the user asks (Ctrl+S, a script's `save`) is the app's: it writes the picture
    // to `file`, or, when that is empty, names the file and chooses its folder itself, and shows that it saved.
    // Returns the file written, or nothing with `error` saying why.
    using PictureSaver = std::function<std::optional<std::filesystem::path>(const std::filesystem::path& file, std::string& error)>;
    void setPictureSaver(PictureSaver saver) { saver_ = std::move(saver); }
    std::optional<std::filesystem::path> savePicture(const std::filesystem::path& file, std::string& error);

    // The app asks to end the run (a grown-up left through its leave card). The backend then stops as it does for
    // the window's close: it sends the stage's deactivate notice, so that the app keeps what it must, and exits.
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Loop> loop_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<SoundManager> sound_;
    std::unique_ptr<WebLoader> web_;
    std::unique_ptr<AdExtension> ads_;
    DeploymentSettings settings_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<FrameCycle> frames_;
    PictureSaver saver_;
    bool quit_ = false;
};

// The installed runtime; aborts with a message when none is installed.
Runtime& runtime();
bool hasRuntime();
void installRuntime(Runtime* rt);

} // namespace platform
