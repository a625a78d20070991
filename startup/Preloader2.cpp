/*
 * Brings the app from a sized stage through the splash to the main content. The content's report
 * and the country's answer may come in either order; each handler looks at what the other has
 * recorded, then shows the content or sets the one show timer. Both handlers and the timer end in
 * ShowMainContent, which acts only once. Times are gaps counted from StartTime, the moment loading
 * began, not from the app's start.
 */
#include "startup/Preloader2.h"

#include "startup/FirstResize.h"

#include <cmath>

#include <algorithm>

#include "localization/CountryToLang.h"
#include "platform/FrameCycle.h"
#include "platform/Runtime.h"
#include "platform/display/SvgGraphic.h"
#include "platform/display/Stage.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;

namespace {

// Characters, not bytes: a UTF-8 lead byte starts each one.
size_t characterCount(const std::string& s) {
    // Bytes of the form 10xxxxxx continue a character and are skipped, so three Japanese
    // characters in nine bytes count as 3.
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters stay intact.
std::string lowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return s;
}

} // namespace

Preloader2::Preloader2(ContentLoader loadContent) : loadContent_(std::move(loadContent)) {
    setName("Preloader2");
    GV::SwitchIOSAndroid();
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) { onAddedToStage(); });
}

std::string Preloader2::CountryAddress() { return GV::MainDomain + "/NewGeo/country.php"; }

int64_t Preloader2::now() const { return platform::runtime().clock().uptime(); }

void Preloader2::onAddedToStage() {
    // Being put on the stage again must not send another request or build another splash.
    if (started_) return;
    started_ = true;
    WhenStageSized(resizeConnection_, [this] { StartPreloading(); });
}

void Preloader2::StartPreloading() {
    auto& storage = platform::runtime().storage();
    // The file's existence alone settles the question; its content is not read here.
    if (!storage.exists(storage.inStorage(GV::CountryFileName))) SendCountryRequest();
    else GotCountry = true;

    splashScreen = platform::Clip::create("preloadmovie");
    if (auto anim = splashScreen->getChildByName("Animation")) anim->setVisible(false);
    const double sw = splashScreen->naturalWidth(), sh = splashScreen->naturalHeight();
    if (sw > 0 && sh > 0) {
        // The smaller ratio keeps the whole picture in sight: 1080 by 1920 on a 1080 by 2400 stage
        // gives min(1, 1.25) = 1 and leaves 240 above and below.
        const double f = std::min(GV::_stageWidth / sw, GV::_stageHeight / sh);
        splashScreen->setScale(f);
        splashScreen->setPosition((GV::_stageWidth - sw * f) / 2, (GV::_stageHeight - sh * f) / 2);
    }
    addChild(splashScreen);

    loadTimer_ = platform::runtime().loop().delay(LoadDelay, [this] { StartLoadingContent(); });
}

void Preloader2::StartLoadingContent() {
    StartTime = now();
    // The start's own steps, as a measurement of the window's start reads them.
    platform::runtime().frames().note("loading began");
    if (!loadContent_) return; // nothing to load: the splash stays
    // Held weakly, so a report that comes after the preloader is gone is dropped.
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    loadContent_([weak](platform::DisplayObjectPtr content, double frameRate) {
        if (auto self = std::static_pointer_cast<Preloader2>(weak.lock())) self->mainContent_completeHandler(std::move(content), frameRate);
    });
}

void Preloader2::SendCountryRequest() {
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    platform::runtime().web().get(CountryAddress(), [weak](std::optional<std::string> text) {
        if (auto self = std::static_pointer_cast<Preloader2>(weak.lock())) self->country_completeHandler(text);
    });
}

void Preloader2::mainContent_completeHandler(platform::DisplayObjectPtr content, double frameRate) {
    if (LoadingDone) return;
    content_ = std::move(content);
    contentFrameRate_ = frameRate;
    LoadingDone = true;
    const int64_t gap = now() - StartTime;
    if (gap > MinTime && GotCountry) {
        ShowMainContent();
    } else if (GotCountry) {
        // Content loaded after 800 ms waits another 2200.
        ScheduleShow(MinTime - gap);
    } else {
        // Content loaded after 2000 ms would wait another 18000, unless the country's answer comes
        // first and shortens the wait.
        ScheduleShow(TimeoutCountry - gap);
        // With no time left, ScheduleShow has already shown the content and released the splash.
        if (TimeoutCountry - gap > 0 && splashScreen) {
            if (auto anim = splashScreen->getChildByName("Animation")) {
                anim->setVisible(true);
                // The waiting dots breathe while the splash waits.
                waitingPulse_ = platform::runtime().loop().onFrame([anim, frame = 0]() mutable {
                    // Swings between 0.1 and 1, about 31 frames a round.
                    anim->setAlpha(0.55 + 0.45 * std::cos(++frame * 0.2));
                });
            }
        }
    }
}

void Preloader2::country_completeHandler(const std::optional<std::string>& text) {
    if (text && characterCount(*text) <= MaxCountryLength) {
        GV::Country = lowerAscii(*text);
        auto& storage = platform::runtime().storage();
        // A file that could not be written leaves the question open, so that the retry may still store it.
        if (storage.writeText(storage.inStorage(GV::CountryFileName), GV::Country + "|" + CountryToLang(GV::Country))) {
            GotCountry = true;
            GV::JustGotCountry = true;
            const auto langFile = storage.inStorage(GV::LanguageFileName);
            if (storage.exists(langFile)) storage.remove(langFile);
        }
    }
    const int64_t gap = now() - StartTime;
    if (gap > MinTime && LoadingDone) ShowMainContent();
    else if (LoadingDone) ScheduleShow(MinTime - gap);

    // This test must come before the flag is set below: a first unusable answer finds it false and
    // books the one retry, while a failed retry finds it true and asks no more. Setting the flag
    // even without a country lets the content show.
    if (!GotCountry) retryTimer_ = platform::runtime().loop().delay(RetryCountryAfter, [this] { SendCountryRequest(); });
    GotCountry = true;
}

void Preloader2::ScheduleShow(int64_t ms) {
    FinishTimer.cancel();
    if (ms <= 0) {
        ShowMainContent();
        return;
    }
    FinishTimer = platform::runtime().loop().delay(ms, [this] { ShowMainContent(); });
}

void Preloader2::ShowMainContent() {
    if (Finished || !content_) return;
    Finished = true;
    waitingPulse_.disconnect();
    FinishTimer.cancel();
    if (splashScreen) {
        removeChild(splashScreen);
        splashScreen.reset();
        // Shown once a run: its big picture, decoded and drawn, would otherwise stay for the whole run.
        platform::forgetGraphicClass("preloadmovie");
    }
    platform::runtime().stage()->setFrameRate(contentFrameRate_);
    platform::runtime().frames().note("main content shown");
    addChild(content_);
}
