#pragma once
#include <array>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

class ClassGeneral;
class ClassBannerSwitcher;
class ClassAffSwitcher;
class ClassDownloader;
class ClassAssetsLoader;
class GlowCanvas;
class ColoringPages;
class StrokeInput;
class PictureKeeper;
class PictureEditor;
class ClassForm;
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

    // The picture tools (the PictureTools setting).
    void ButUndo_MouseDown();
    void ButRedo_MouseDown();
    // Saves as Ctrl+S does, with its model beside it.
    void ButSave_MouseDown();
    void ButGallery_MouseDown();
    // Undo and redo look dimmed when they cannot act.
    void ShowUndoState(bool canUndo, bool canRedo);
    void EventOpenGalleryForm();
    void EventCloseGalleryForm();
    // The picture on the canvas as the kept file's bytes: what a save keeps beside the PNG.
    std::vector<uint8_t> PictureModelBytes();
    // Makes a saved picture's model the canvas; false when the bytes are no picture. Every opening of a saved
    // picture comes through here.
    bool OpenPictureBytes(std::span<const uint8_t> bytes);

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
    // The forms the shell opens. Each is one entry of forms_: how it is made, the application events that open and
    // close it, whether back closes it, and what follows its close.
    enum class Form { Language, ColoringBook, Promotion, Rating, Leave, Gallery, Count };
    struct FormEntry {
        const char* openEvent = nullptr; // nullptr: only the shell opens it
        const char* closeEvent = nullptr;
        // Back closes it when it is the topmost open form; a form back does not close leaves back to the leave card.
        bool closesOnBack = true;
        std::function<std::shared_ptr<ClassForm>()> make;
        std::function<void()> afterClose;
        // Holds the form exactly while it is on the stage.
        std::shared_ptr<ClassForm> open;
    };
    void defineForms();
    void openForm(Form which);
    void closeForm(Form which);
    bool isOpen(Form which) const;
    FormEntry& entry(Form which) { return forms_[static_cast<size_t>(which)]; }

    void onAddedToStage();
    void startConsentFlow();

    std::shared_ptr<ClassGeneral> General;
    std::array<FormEntry, static_cast<size_t>(Form::Count)> forms_;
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
