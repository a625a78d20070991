#pragma once
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

class ClassGeneral;
class ClassLanguageChoose;
class ClassRatingForm;
class ClassColoringBookForm;
class ClassPromotionForm;
class ClassBannerSwitcher;
class ClassAffSwitcher;
class ClassDownloader;
class ClassAssetsLoader;
class ClassLeaveCard;
class GlowCanvas;
class ColoringPages;
class StrokeInput;
class PictureKeeper;
class PictureEditor;
struct CustomEvent;

namespace startup {

class ShellLayout;

// The application shell: owns the run. Sizes the stage, opens the language chooser, builds the screen (layers
// and menu), starts the downloaders and ad holders on fixed delays, opens and closes the forms on application
// events, keeps the banner hidden while a form is open, decides when a promotion or interstitial is shown, and
// pauses and resumes music, brush animation and downloads on focus changes.
class main : public platform::Sprite {
public:
    main();
    ~main() override;
    std::string className() const override { return "main"; }

    // Start-up steps.
    void InitStage();
    void ContinueStageInit();
    void LoadLevel();
    void startGame();
    void CreateMenu();

    // Forms.
    void EventOpenLanguageForm();
    void EventCloseLanguageForm();
    void EventOpenColoringBookForm();
    void EventCloseColoringBookForm();
    void EventOpenPromotionForm();
    void EventClosePromotionForm();
    void EventOpenRatingForm();
    void EventCloseRatingForm();
    void EventHideBanner();
    void EventShowBanner();
    void EventCloseAff();
    void EventLoadedAssets();
    void CheckToEnableBanner();
    void CheckToShowAff();
    void handleActivate();
    void handleDeactivate();
    // The back button (Escape): closes the topmost open form, else opens the leave card. It never ends the run:
    // only a held leave on the card does.
    void EventBack(platform::Event& e);
    void EventOpenLeaveCard();
    void EventCloseLeaveCard();

    // Delayed starts. Each downloader is started by StartDownloader(channel).
    void StartDownloader();
    void StartDownloaderAffBanner();
    void StartDownloaderAff();
    void StartDownloader(const std::string& channel);
    void InitBanner();
    void InitInterstitial();

    void ButColoringPage_MouseDown();

    // Shell state. The objects the shell creates are found on the display by their names, as the headless `tap`
    // and `tree` find them ("ClassRatingForm", "Banner", "DownloaderSelf", "ButColors", ...).
    bool AddedMusic = false;
    bool HadFirstColoringPage = false;
    bool HadFirstNewPage = false;
    double PartInch = 0;
    // False while the app is in the background (between deactivation and activation).
    bool Active = true;

    // The drawing components the shell hosts on its layers.
    std::unique_ptr<GlowCanvas> Canvas;
    std::unique_ptr<ColoringPages> Coloring;
    std::unique_ptr<StrokeInput> Strokes;
    // The picture as a whole: its steps back and forth, reopening a saved one.
    std::unique_ptr<PictureEditor> Editor;
    // Keeps the picture on the canvas between runs.
    std::unique_ptr<PictureKeeper> Keeper;

    // The single instance of the run (nullptr before it exists); tests reach the shell through it.
    static main* Current;

private:
    void onAddedToStage();
    void startConsentFlow();
    template <class T>
    void openForm(std::shared_ptr<T>& field, std::shared_ptr<T> form);
    template <class T>
    void closeForm(std::shared_ptr<T>& field);

    // A form field holds its form exactly while the form is on the stage.
    std::shared_ptr<ClassGeneral> General;
    std::shared_ptr<ClassLanguageChoose> LanguageForm;
    std::shared_ptr<ClassRatingForm> RatingForm;
    std::shared_ptr<ClassColoringBookForm> ColoringBookForm;
    std::shared_ptr<ClassPromotionForm> PromotionForm;
    std::shared_ptr<ClassLeaveCard> LeaveCard;
    std::shared_ptr<ClassBannerSwitcher> Banner;
    std::shared_ptr<ClassAffSwitcher> Interstital;
    std::shared_ptr<ClassAssetsLoader> AssetsLoader;
    std::vector<std::shared_ptr<ClassDownloader>> Downloaders;
    std::unique_ptr<ShellLayout> layout_;
    // The main screen's art, drawn on the background threads while the splash shows; waited for when the shell goes,
    // so that no drawing for it outlives it.
    std::vector<std::future<void>> artPrepared_;

    platform::Connections connections_;
    platform::ScopedConnection resizeConnection_;
    platform::TimerHandle downloaderTimer_, bannerTimer_, interstitialTimer_, affBannerTimer_, affTimer_;
    bool started_ = false;
};

} // namespace startup
