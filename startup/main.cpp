#include "startup/main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/ClassAffSwitcher.h"
#include "ads/ClassBannerSwitcher.h"
#include "drawing/ClassAssetsLoader.h"
#include "drawing/ClassColoringBookForm.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "drawing/PictureEditor.h"
#include "drawing/PictureKeeper.h"
#include "drawing/StrokeInput.h"
#include "gallery/ClassGalleryForm.h"
#include "gallery/SavedPictures.h"
#include "localization/ClassLanguageChoose.h"
#include "platform/FrameCycle.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "promotion/ClassDownloader.h"
#include "promotion/GlobalAff.h"
#include "promotion_display/ClassPromotionForm.h"
#include "rating/ClassRatingForm.h"
#include "startup/ClassGeneral.h"
#include "startup/ClassLeaveCard.h"
#include "core/CustomEvent.h"
#include "startup/FirstResize.h"
#include "startup/ShellLayout.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;
using platform::events::ADDED_TO_STAGE;

namespace startup {

// The most recently constructed main, and null again once that one is destroyed.
main* main::Current = nullptr;

main::main() {
    Current = this;
    setName("main");
    Canvas = std::make_unique<GlowCanvas>();
    Coloring = std::make_unique<ColoringPages>();
    Strokes = std::make_unique<StrokeInput>(*Canvas);
    Editor = std::make_unique<PictureEditor>(*Canvas, *Coloring);
    Keeper = std::make_unique<PictureKeeper>(*Editor);
    // A stroke or a fill touch has ended: one step, and the kept picture follows.
    Strokes->Released = [this] {
        Editor->Commit();
        Keeper->Changed();
    };
    Editor->Changed = [this] { Keeper->Changed(); };
    layout_ = std::make_unique<ShellLayout>();
    defineForms();
    // The launch counter and network watch is the first act; it starts itself once on the stage.
    General = std::make_shared<ClassGeneral>();
    connections_ += addEventListener(ADDED_TO_STAGE, [this](platform::Event&) { onAddedToStage(); });
}

// Clears Current only if it still points here, so a newer instance keeps its place. The wait
// blocks until each background art task has finished, so none is still running when the members
// go.
main::~main() {
    if (Current == this) Current = nullptr;
    for (auto& art : artPrepared_) art.wait();
}

// The guard makes start-up run once, even if the object is taken off the stage and added again.
void main::onAddedToStage() {
    if (started_) return;
    started_ = true;
    addChild(General);
    auto& stage = *platform::runtime().stage();
    GV::_stageWidth = stage.stageWidth();
    GV::_stageHeight = stage.stageHeight();
    WhenStageSized(resizeConnection_, [this] { InitStage(); });
}

void main::InitStage() {
    auto& stage = *platform::runtime().stage();
    startConsentFlow();
    // Several fingers draw at once; buttons and forms still answer the first (the pointer) alone.
    stage.setMultitouchMode(GV::MultiTouch ? "touchPoint" : "gesture");
    GlobalAff::CalcAdHeight();
    stage.setColor(0x000000);

    auto self = std::static_pointer_cast<main>(shared_from_this());
    std::weak_ptr<const void> owner = self;
    auto on = [&](const char* type, std::function<void(platform::Event&)> fn) {
        connections_ += stage.addEventListener(type, std::move(fn), owner);
    };
    on(platform::events::DEACTIVATE, [this](platform::Event&) { handleDeactivate(); });
    on(platform::events::ACTIVATE, [this](platform::Event&) { handleActivate(); });
    on(CustomEvent::LOAD_FILE, [this](platform::Event& e) {
        if (auto* ce = dynamic_cast<CustomEvent*>(&e)) Coloring->EventLoadColoringPage(*ce);
        Editor->Commit();
        Keeper->Changed();
    });
    on(CustomEvent::HIDE_BANNER, [this](platform::Event&) { EventHideBanner(); });
    on(CustomEvent::SHOW_BANNER, [this](platform::Event&) { EventShowBanner(); });
    on(CustomEvent::CLOSE_AFF, [this](platform::Event&) { EventCloseAff(); });
    for (size_t i = 0; i < forms_.size(); ++i) {
        const Form which = static_cast<Form>(i);
        if (const char* type = forms_[i].openEvent) on(type, [this, which](platform::Event&) { openForm(which); });
        if (const char* type = forms_[i].closeEvent) on(type, [this, which](platform::Event&) { closeForm(which); });
    }
    on(platform::events::BACK, [this](platform::Event& e) { EventBack(e); });

    Canvas->PrepareBrushes();
    EventOpenLanguageForm();
}

void main::startConsentFlow() {
    // Runs beside start-up; nothing waits for it and failures are ignored.
    auto& ads = platform::runtime().ads();
    // The callbacks capture only the ads service and not this object, so an answer that arrives
    // late touches nothing of the main screen. The form shows only if the update succeeded, a form
    // is available, it loaded, and consent is required.
    ads.requestConsentUpdate([&ads](bool ok) {
        if (!ok || !ads.consentFormAvailable()) return;
        ads.loadConsentForm([&ads](bool loaded) {
            if (loaded && ads.consentRequired()) ads.showConsentForm();
        });
    });
}

void main::defineForms() {
    auto& language = entry(Form::Language);
    language.closeEvent = CustomEvent::CLOSE_LANGUAGE;
    // The app cannot go on without a language: back on the chooser opens the leave card.
    language.closesOnBack = false;
    language.make = [] { return std::make_shared<ClassLanguageChoose>(GV::EventOpenLanguageForm_Force); };
    language.afterClose = [this] {
        // The first close builds the screen; later ones (there are none yet) only close.
        if (!GV::EventOpenLanguageForm_Force) {
            GV::EventOpenLanguageForm_Force = true;
            ContinueStageInit();
        }
    };

    auto& book = entry(Form::ColoringBook);
    book.openEvent = CustomEvent::OPEN_COLORINGBOOK;
    book.closeEvent = CustomEvent::CLOSE_COLORINGBOOK;
    book.make = [] { return std::make_shared<ClassColoringBookForm>(); };

    auto& promotion = entry(Form::Promotion);
    promotion.openEvent = CustomEvent::OPEN_PROMOTION;
    promotion.closeEvent = CustomEvent::CLOSE_PROMOTION;
    promotion.make = [] { return std::make_shared<ClassPromotionForm>("Self"); };

    auto& rating = entry(Form::Rating);
    rating.openEvent = CustomEvent::OPEN_RATING;
    rating.closeEvent = CustomEvent::CLOSE_RATING;
    rating.make = [] { return std::make_shared<ClassRatingForm>(); };

    auto& leave = entry(Form::Leave);
    leave.closeEvent = CustomEvent::CLOSE_LEAVE;
    leave.make = [] { return std::make_shared<ClassLeaveCard>(); };

    auto& gallery = entry(Form::Gallery);
    gallery.closeEvent = CustomEvent::CLOSE_GALLERY;
    gallery.make = [this] {
        auto& storage = platform::runtime().storage();
        return std::make_shared<ClassGalleryForm>(picturesFolder(storage.storageDir()),
                                                  [this](std::span<const uint8_t> model) { return OpenPictureBytes(model); });
    };
}

void main::EventBack(platform::Event& e) {
    // The topmost open form that back closes closes as its own close button would close it (the leave card too:
    // back again closes it). With none open (the main screen, or the language chooser, which the app cannot go on
    // without), the leave card opens: a grown-up leaves from there, a child's key presses never close the app.
    e.preventDefault();
    auto& stage = *platform::runtime().stage();
    ClassForm* top = nullptr;
    int topIndex = -1;
    for (const auto& form : forms_) {
        if (!form.closesOnBack || !form.open || form.open->Closed()) continue;
        const int i = stage.getChildIndex(form.open);
        if (i > topIndex) {
            topIndex = i;
            top = form.open.get();
        }
    }
    if (top) top->Back();
    else if (!isOpen(Form::Leave)) EventOpenLeaveCard();
}

void main::EventOpenLeaveCard() { openForm(Form::Leave); }
void main::EventCloseLeaveCard() { closeForm(Form::Leave); }

// Every form opens and closes the same way: on top of the stage while its entry holds it, the banner re-evaluated
// after each change. A close event for a form that is not open changes nothing.
void main::openForm(Form which) {
    auto& form = entry(which);
    form.open = form.make();
    platform::runtime().stage()->addChild(form.open);
    CheckToEnableBanner();
}

void main::closeForm(Form which) {
    auto& form = entry(which);
    if (!form.open) return;
    form.open->removeFromParent();
    form.open->Destroy();
    form.open.reset();
    CheckToEnableBanner();
    if (form.afterClose) form.afterClose();
}

bool main::isOpen(Form which) const { return forms_[static_cast<size_t>(which)].open != nullptr; }

void main::EventOpenLanguageForm() { openForm(Form::Language); }
void main::EventCloseLanguageForm() { closeForm(Form::Language); }

void main::ContinueStageInit() {
    auto& rt = platform::runtime();
    auto& stage = *rt.stage();
    // Must precede AddLayers, which sizes the banner strip from StartYOfGame. On a 1080 by 1920
    // stage with 320 dpi and an ad height of 100, buttons are min(120, 320) = 120, the canvas
    // starts at 130, and PartInch is round(21.3) = 21.
    PartInch = ShellLayout::ComputeValues(rt.device().dpi(), GlobalAff::AdHeight);
    layout_->AddLayers(stage);

    std::weak_ptr<const void> owner = shared_from_this();
    connections_ += stage.addEventListener(LoadLevelEvent::SELECTED_LEVEL, [this](platform::Event&) { LoadLevel(); }, owner);

    // Counted from here, the downloader starts after 3 s, the banner after 15 s and the
    // interstitial after 20 s. Until then Banner and Interstital are null, which is why the code
    // using them tests for that.
    downloaderTimer_ = rt.loop().delay(3000, [this] { StartDownloader(); });
    bannerTimer_ = rt.loop().delay(15000, [this] { InitBanner(); });
    interstitialTimer_ = rt.loop().delay(20000, [this] { InitInterstitial(); });

    rt.ads().initialiseCore();

    Canvas->PrepareLocationMatrix();
    LoadLevel();
}

void main::LoadLevel() {
    CheckToEnableBanner();
    startGame();
}

void main::startGame() {
    auto& stage = *platform::runtime().stage();
    layout_->AddCanvasLayers();

    GlowCanvas::Hooks canvasHooks;
    canvasHooks.SetColoringMode = [this](bool on) {
        Coloring->SetColoringMode(on);
        Keeper->Changed();
    };
    canvasHooks.ResetColoring = [this] { Coloring->ResetToUnfilledPage(); };
    canvasHooks.PageCleared = [this] {
        Editor->Commit();
        Keeper->Changed();
        if (!HadFirstNewPage) HadFirstNewPage = true;
        else CheckToShowAff();
    };
    auto& l = *layout_;
    Canvas->Attach(l.Inner, canvasHooks);
    Coloring->Attach(l.InnerColoring, l.InnerColoringTemplate, l.Inner, *Canvas, PartInch);
    Strokes->Attach(l.Inner, *Canvas);
    Strokes->Attach(l.InnerColoring, *Coloring);

    CreateMenu();

    // The picture kept from the last run, or the blank page; its elements follow once the brushes are loaded.
    if (!Keeper->RestorePage()) {
        CustomEvent load(CustomEvent::LOAD_FILE);
        load.ColoringPageNumber = 1;
        stage.dispatchEvent(load);
    }

    CheckToEnableBanner();

    if (!AddedMusic) {
        AddedMusic = true;
        std::weak_ptr<const void> owner = shared_from_this();
        connections_ += stage.addEventListener(CustomEvent::LOADED_ASSETS, [this](platform::Event&) { EventLoadedAssets(); }, owner);
        AssetsLoader = std::make_shared<ClassAssetsLoader>();
        stage.addChild(AssetsLoader);
    }

    // The main screen waits behind the splash until the brushes are loaded: its art is drawn meanwhile, on the
    // background threads, so that its first frame does not stall.
    for (auto& art : platform::prepareArtInBackground(stage)) artPrepared_.push_back(std::move(art));

    if (std::fmod(GV::CurrentTimesOpened, GV::ShowRatingEvery) == 0 && GV::CurrentTimesOpened < 10000) {
        EventOpenRatingForm();
        GV::CurrentTimesOpened = 10000;
    }
}

void main::CreateMenu() {
    auto& l = *layout_;
    l.AddMenu();
    std::weak_ptr<const void> owner = shared_from_this();
    auto onPress = [&](const platform::ClipPtr& button, std::function<void(platform::Event&)> fn) {
        connections_ += button->addEventListener(platform::events::MOUSE_DOWN, std::move(fn), owner);
    };
    onPress(l.ButColors, [this](platform::Event& e) {
        if (auto* me = dynamic_cast<platform::MouseEvent*>(&e)) Coloring->ButColors_MouseDown(*layout_->ButColors, *me);
        Keeper->Changed();
    });
    onPress(l.ButColorsChange, [this](platform::Event&) { Coloring->ButColorsChange_MouseDown(*layout_->ButColors); });
    onPress(l.ButColoringPage, [this](platform::Event&) { ButColoringPage_MouseDown(); });
    for (const auto& icon : l.EffectIcons) {
        platform::Clip* raw = icon.get();
        onPress(icon, [this, raw](platform::Event&) { Canvas->SetBrush(raw->currentFrame()); });
    }
    onPress(l.music, [this](platform::Event&) { ClassAssetsLoader::ToggleMusic(*layout_->music); });
    if (platform::runtime().sound().takeStartMuted()) ClassAssetsLoader::ToggleMusic(*layout_->music);

    if (!GV::PictureTools) return;
    // Where an ad network may show its banner, the strip above the canvas is the banner's.
    l.AddPictureTools(*platform::runtime().stage(), platform::runtime().ads().isSupported());
    onPress(l.ButUndo, [this](platform::Event&) { ButUndo_MouseDown(); });
    onPress(l.ButRedo, [this](platform::Event&) { ButRedo_MouseDown(); });
    onPress(l.ButSave, [this](platform::Event&) { ButSave_MouseDown(); });
    onPress(l.ButGallery, [this](platform::Event&) { ButGallery_MouseDown(); });
    Editor->HistoryChanged = [this] { ShowUndoState(Editor->CanUndo(), Editor->CanRedo()); };
    ShowUndoState(Editor->CanUndo(), Editor->CanRedo());
}

void main::EventLoadedAssets() {
    if (!AssetsLoader) return;
    AssetsLoader->removeFromParent();
    AssetsLoader->Destroy();
    AssetsLoader.reset();
    Keeper->RestoreElements(Active);
    layout_->MainPlay->setVisible(true);
    if (layout_->PictureTools) layout_->PictureTools->setVisible(true);
    // From the next frame on a press draws: the start's end, as a measurement reads it.
    platform::runtime().frames().note("main screen usable");
}

void main::EventOpenColoringBookForm() { openForm(Form::ColoringBook); }
void main::EventCloseColoringBookForm() { closeForm(Form::ColoringBook); }

void main::EventOpenPromotionForm() { openForm(Form::Promotion); }
void main::EventClosePromotionForm() { closeForm(Form::Promotion); }

void main::EventOpenRatingForm() { openForm(Form::Rating); }
void main::EventCloseRatingForm() { closeForm(Form::Rating); }

// This and EventShowBanner set the visibility directly, whatever forms are open; the next
// CheckToEnableBanner overrides it. Before InitBanner has run, both do nothing.
void main::EventHideBanner() {
    if (Banner) Banner->SetVisibility(false);
}
void main::EventShowBanner() {
    if (Banner) Banner->SetVisibility(true);
}
void main::EventCloseAff() { CheckToEnableBanner(); }

void main::CheckToEnableBanner() {
    if (!Banner) return;
    const bool anyForm = std::any_of(forms_.begin(), forms_.end(), [](const FormEntry& f) { return f.open != nullptr; });
    Banner->SetVisibility(!anyForm);
}

// Does nothing until InitInterstitial has run. After that the app's own promotion takes
// precedence, until ShowedPromotion is set; from then on the affiliate ad is shown.
void main::CheckToShowAff() {
    if (!Interstital) return;
    if (!GV::ShowedPromotion) EventOpenPromotionForm();
    else Interstital->ShowAffiliate();
}

void main::ButColoringPage_MouseDown() {
    // Opened first, so that a promotion brought up by the check below lies on top of it and is the
    // first to close on back. The first press only sets the flag.
    EventOpenColoringBookForm();
    if (HadFirstColoringPage) CheckToShowAff();
    else HadFirstColoringPage = true;
}

void main::ButUndo_MouseDown() { Editor->Undo(); }

void main::ButRedo_MouseDown() { Editor->Redo(); }

void main::ShowUndoState(bool canUndo, bool canRedo) {
    auto& l = *layout_;
    if (l.ButUndo) l.ButUndo->gotoAndStop(canUndo ? 1 : 2);
    if (l.ButRedo) l.ButRedo->gotoAndStop(canRedo ? 1 : 2);
}

void main::ButSave_MouseDown() {
    // The same saver, file and feedback as Ctrl+S.
    std::string error;
    if (auto file = platform::runtime().savePicture({}, error)) std::fprintf(stderr, "glimmer: saved %s\n", file->c_str());
    else std::fprintf(stderr, "glimmer: the picture was not saved: %s\n", error.c_str());
}

void main::ButGallery_MouseDown() { EventOpenGalleryForm(); }
void main::EventOpenGalleryForm() {
    if (!isOpen(Form::Gallery)) openForm(Form::Gallery);
}
void main::EventCloseGalleryForm() { closeForm(Form::Gallery); }

std::vector<uint8_t> main::PictureModelBytes() { return Editor->Encode(); }

bool main::OpenPictureBytes(std::span<const uint8_t> bytes) {
    // One step: the picture it replaces is a step back, and the kept picture follows (the editor's Changed).
    return Editor->Open(bytes);
}

// The three channels start one after another: this one 3 s after the layout is built, AffBanner at
// about 13 s and Aff at about 23 s.
void main::StartDownloader() {
    StartDownloader("Self");
    affBannerTimer_ = platform::runtime().loop().delay(10000, [this] { StartDownloaderAffBanner(); });
    affTimer_ = platform::runtime().loop().delay(20000, [this] { StartDownloaderAff(); });
}

void main::StartDownloaderAffBanner() { StartDownloader("AffBanner"); }

void main::StartDownloaderAff() { StartDownloader("Aff"); }

void main::StartDownloader(const std::string& channel) {
    auto d = std::make_shared<ClassDownloader>(channel);
    Downloaders.push_back(d);
    platform::runtime().stage()->addChild(d);
}

void main::InitBanner() {
    Banner = std::make_shared<ClassBannerSwitcher>(0, 0, GlobalAff::AdHeight, GV::_stageWidth, "Top");
    platform::runtime().stage()->addChild(Banner);
    // A form may already be open when the timer fires, so the new banner is hidden at once if need
    // be.
    CheckToEnableBanner();
}

void main::InitInterstitial() {
    Interstital = std::make_shared<ClassAffSwitcher>();
    addChild(Interstital);
}

void main::handleDeactivate() {
    Active = false;
    if (GV::LoadedSounds && !GV::MuteMusicForce) platform::runtime().sound().pauseGroup("music");
    Canvas->PauseEffects();
    // A resumption asked for by a lift just before leaving waits for the app to come back.
    Strokes->CancelResume();
    // The process may end after this (sent to the background, quitting): the picture is written now.
    Keeper->Changed();
    Keeper->WriteNow();
    GlobalAff::PauseDownload = true;
    SendOnStage(CustomEvent::CHANGE_CONNECTION);
}

void main::handleActivate() {
    Active = true;
    if (GV::LoadedSounds && !GV::MuteMusicForce) platform::runtime().sound().resumeGroup("music");
    Canvas->ResumeEffects();
    GlobalAff::PauseDownload = false;
    SendOnStage(CustomEvent::CHANGE_CONNECTION);
}

} // namespace startup
