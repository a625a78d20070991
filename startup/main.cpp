#include "startup/main.h"

#include <cmath>

#include "ads/ClassAffSwitcher.h"
#include "ads/ClassBannerSwitcher.h"
#include "drawing/ClassAssetsLoader.h"
#include "drawing/ClassColoringBookForm.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "drawing/StrokeInput.h"
#include "localization/ClassLanguageChoose.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "promotion/ClassDownloader.h"
#include "promotion/GlobalAff.h"
#include "promotion_display/ClassPromotionForm.h"
#include "rating/ClassRatingForm.h"
#include "startup/ClassGeneral.h"
#include "core/CustomEvent.h"
#include "startup/FirstResize.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;
using platform::events::ADDED_TO_STAGE;

namespace startup {

main* main::Current = nullptr;

main::main() {
    Current = this;
    setName("main");
    Canvas = std::make_unique<GlowCanvas>();
    Coloring = std::make_unique<ColoringPages>();
    Strokes = std::make_unique<StrokeInput>(*Canvas);
    // The launch counter and network watch is the first act; it starts itself once on the stage.
    General = std::make_shared<ClassGeneral>();
    connections_ += addEventListener(ADDED_TO_STAGE, [this](platform::Event&) { onAddedToStage(); });
}

main::~main() {
    if (Current == this) Current = nullptr;
}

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
    stage.setMultitouchMode("gesture");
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
    });
    on(CustomEvent::HIDE_BANNER, [this](platform::Event&) { EventHideBanner(); });
    on(CustomEvent::SHOW_BANNER, [this](platform::Event&) { EventShowBanner(); });
    on(CustomEvent::CLOSE_AFF, [this](platform::Event&) { EventCloseAff(); });
    on(CustomEvent::OPEN_PROMOTION, [this](platform::Event&) { EventOpenPromotionForm(); });
    on(CustomEvent::CLOSE_PROMOTION, [this](platform::Event&) { EventClosePromotionForm(); });
    on(CustomEvent::OPEN_COLORINGBOOK, [this](platform::Event&) { EventOpenColoringBookForm(); });
    on(CustomEvent::CLOSE_COLORINGBOOK, [this](platform::Event&) { EventCloseColoringBookForm(); });
    on(CustomEvent::OPEN_RATING, [this](platform::Event&) { EventOpenRatingForm(); });
    on(CustomEvent::CLOSE_RATING, [this](platform::Event&) { EventCloseRatingForm(); });
    on(CustomEvent::CLOSE_LANGUAGE, [this](platform::Event&) { EventCloseLanguageForm(); });

    Canvas->PrepareBrushes();
    EventOpenLanguageForm();
}

void main::startConsentFlow() {
    // Runs beside start-up; nothing waits for it and failures are ignored.
    auto& ads = platform::runtime().ads();
    ads.requestConsentUpdate([&ads](bool ok) {
        if (!ok || !ads.consentFormAvailable()) return;
        ads.loadConsentForm([&ads](bool loaded) {
            if (loaded && ads.consentRequired()) ads.showConsentForm();
        });
    });
}

// Every form opens and closes the same way: on top of the stage while its field holds it, the banner re-evaluated
// after each change. A close event for a form that is not open changes nothing.
template <class T>
void main::openForm(std::shared_ptr<T>& field, std::shared_ptr<T> form) {
    field = std::move(form);
    platform::runtime().stage()->addChild(field);
    CheckToEnableBanner();
}

template <class T>
void main::closeForm(std::shared_ptr<T>& field) {
    if (!field) return;
    field->removeFromParent();
    field->Destroy();
    field.reset();
    CheckToEnableBanner();
}

void main::EventOpenLanguageForm() {
    openForm(LanguageForm, std::make_shared<ClassLanguageChoose>(GV::EventOpenLanguageForm_Force));
}

void main::EventCloseLanguageForm() {
    closeForm(LanguageForm);
    if (!GV::EventOpenLanguageForm_Force) {
        GV::EventOpenLanguageForm_Force = true;
        ContinueStageInit();
    } else {
        CheckToEnableBanner();
    }
}

void main::ContinueStageInit() {
    auto& rt = platform::runtime();
    auto& stage = *rt.stage();
    const double W = GV::_stageWidth, H = GV::_stageHeight, DPI = rt.device().dpi();
    GV::ButtonSize = std::min(W / 9, DPI);
    PartInch = std::round(DPI / 15);
    GV::ButtonGap = 0.15 * GV::ButtonSize;
    GV::ButtonStartX = 0.15 * GV::ButtonSize;
    GV::StartYOfGame = 1.3 * GlobalAff::AdHeight;
    const double S = GV::StartYOfGame;

    // Layer 1: the black background.
    BackgroundBlack = platform::Clip::create("ClassBackgroundBlack");
    BackgroundBlack->setName("BackgroundBlack");
    BackgroundBlack->setWidth(W + 4);
    BackgroundBlack->setHeight(H);
    stage.addChild(BackgroundBlack);
    // Layer 2: the holder of the canvas and menu.
    MainHolder = std::make_shared<platform::Container>();
    MainHolder->setName("MainHolder");
    MainPlay = std::make_shared<platform::Sprite>();
    MainPlay->setName("MainPlay");
    MainHolder->addChild(MainPlay);
    stage.addChild(MainHolder);
    // Layer 3: the banner cover.
    BannerCover = std::make_shared<platform::Sprite>();
    BannerCover->setName("BannerCover");
    BannerCover->graphics().beginFill(0x2E2E2E, 0.7);
    BannerCover->graphics().drawRect(0, 0, W + 4, S);
    BannerCover->graphicsChanged();
    stage.addChild(BannerCover);

    std::weak_ptr<const void> owner = shared_from_this();
    connections_ += stage.addEventListener(LoadLevelEvent::SELECTED_LEVEL, [this](platform::Event&) { LoadLevel(); }, owner);

    downloaderTimer_ = rt.loop().delay(3000, [this] { StartDownloader(); });
    bannerTimer_ = rt.loop().delay(15000, [this] { InitBanner(); });
    interstitialTimer_ = rt.loop().delay(20000, [this] { InitInterstitial(); });

    rt.ads().initialiseCore();

    GV::DrawAreaWidth = W;
    GV::DrawAreaHeight = 0.98 * (H - 3 * GV::ButtonSize - GV::ButtonGap - S);
    Canvas->PrepareLocationMatrix();
    LoadLevel();
}

void main::LoadLevel() {
    CheckToEnableBanner();
    startGame();
}

void main::startGame() {
    auto& stage = *platform::runtime().stage();
    const double S = GV::StartYOfGame;
    Inner = std::make_shared<platform::Sprite>();
    Inner->setName("Inner");
    InnerBackGround = platform::Clip::create("ClassBackground");
    InnerBackGround->setName("InnerBackGround");
    InnerBackGround->setWidth(GV::DrawAreaWidth);
    InnerBackGround->setHeight(GV::DrawAreaHeight);
    InnerBackGround->setPosition(0, S);
    InnerColoring = std::make_shared<platform::Sprite>();
    InnerColoring->setName("InnerColoring");
    InnerColoringTemplate = std::make_shared<platform::Sprite>();
    InnerColoringTemplate->setName("InnerColoringTemplate");
    InnerColoringTemplate->setMouseEnabled(false);
    InnerColoringTemplate->setMouseChildren(false);

    MainPlay->addChild(InnerBackGround);
    MainPlay->addChild(InnerColoring);
    MainPlay->addChild(InnerColoringTemplate);
    // A fully transparent fill so that presses anywhere in the draw area reach the drawing layer.
    Inner->graphics().beginFill(0x000000, 0);
    Inner->graphics().drawRect(0, 0, GV::DrawAreaWidth, GV::DrawAreaHeight);
    Inner->graphicsChanged();
    MainPlay->addChild(Inner);
    for (auto& layer : {platform::DisplayObjectPtr(InnerColoring), platform::DisplayObjectPtr(InnerColoringTemplate),
                        platform::DisplayObjectPtr(Inner)})
        layer->setPosition(0, S);

    GlowCanvas::Hooks canvasHooks;
    canvasHooks.SetColoringMode = [this](bool on) { Coloring->SetColoringMode(on); };
    canvasHooks.ResetColoring = [this] { Coloring->ResetToUnfilledPage(); };
    canvasHooks.PageCleared = [this] {
        if (!HadFirstNewPage) HadFirstNewPage = true;
        else CheckToShowAff();
    };
    Canvas->Attach(Inner, canvasHooks);
    Coloring->Attach(InnerColoring, InnerColoringTemplate, Inner, *Canvas, PartInch);
    Strokes->Attach(Inner, *Canvas);
    Strokes->Attach(InnerColoring, *Coloring);

    CreateMenu();

    CustomEvent load(CustomEvent::LOAD_FILE);
    load.ColoringPageNumber = 1;
    stage.dispatchEvent(load);

    CheckToEnableBanner();

    if (!AddedMusic) {
        AddedMusic = true;
        std::weak_ptr<const void> owner = shared_from_this();
        connections_ += stage.addEventListener(CustomEvent::LOADED_ASSETS, [this](platform::Event&) { EventLoadedAssets(); }, owner);
        AssetsLoader = std::make_shared<ClassAssetsLoader>();
        stage.addChild(AssetsLoader);
    }

    if (std::fmod(GV::CurrentTimesOpened, GV::ShowRatingEvery) == 0 && GV::CurrentTimesOpened < 10000) {
        EventOpenRatingForm();
        GV::CurrentTimesOpened = 10000;
    }
}

void main::CreateMenu() {
    const double W = GV::_stageWidth, H = GV::_stageHeight;
    const double B = GV::ButtonSize, G = GV::ButtonGap;
    const double y1 = H - 3 * B - G;
    std::weak_ptr<const void> owner = shared_from_this();

    ButColors = platform::Clip::create("ClassColorPicker");
    ButColors->setName("ButColors");
    ButColors->gotoAndStop(1);
    ButColors->setHeight(B);
    ButColors->setWidth(W - 2 * G - 2 * B);
    ButColors->setPosition(G, y1);
    ButColors->setMouseChildren(false);
    MainPlay->addChild(ButColors);
    connections_ += ButColors->addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event& e) {
        if (auto* me = dynamic_cast<platform::MouseEvent*>(&e)) Coloring->ButColors_MouseDown(*ButColors, *me);
    }, owner);

    ButColorsChange = platform::Clip::create("ClassButColorWheel");
    ButColorsChange->setName("ButColorsChange");
    ButColorsChange->setWidth(B);
    ButColorsChange->setHeight(B);
    ButColorsChange->setPosition(ButColors->x() + ButColors->width() + G, y1);
    ButColorsChange->setMouseChildren(false);
    MainPlay->addChild(ButColorsChange);
    connections_ += ButColorsChange->addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event&) {
        Coloring->ButColorsChange_MouseDown(*ButColors);
    }, owner);

    ButColoringPage = platform::Clip::create("ClassMenuColoringPage");
    ButColoringPage->setName("ButColoringPage");
    ButColoringPage->setWidth(B);
    ButColoringPage->setHeight(B);
    ButColoringPage->setPosition(ButColorsChange->x() + B, y1);
    ButColoringPage->setMouseChildren(false);
    MainPlay->addChild(ButColoringPage);
    connections_ += ButColoringPage->addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event&) {
        ButColoringPage_MouseDown();
    }, owner);

    // Seventeen icons: 1 to 9 in row 2, 10 to 17 in row 3; then the music button.
    double x = 0, y = y1 + B;
    EffectIcons.clear();
    for (int i = 1; i <= 17; ++i) {
        auto icon = platform::Clip::create("ClassEffectIcon");
        icon->gotoAndStop(i);
        icon->setName("EffectIcon" + std::to_string(i));
        const double nh = icon->naturalHeight() > 0 ? icon->naturalHeight() : 1;
        icon->setScale(B / nh);
        if (i == 10) {
            x = 0;
            y = H - B;
        }
        icon->setPosition(x, y);
        x += icon->width();
        icon->setMouseChildren(false);
        MainPlay->addChild(icon);
        EffectIcons.push_back(icon);
        platform::Clip* raw = icon.get();
        connections_ += icon->addEventListener(platform::events::MOUSE_DOWN, [this, raw](platform::Event&) {
            Canvas->SetBrush(raw->currentFrame());
        }, owner);
    }
    music = platform::Clip::create("ClassButSound");
    music->setName("music");
    music->gotoAndStop(1);
    const double mh = music->naturalHeight() > 0 ? music->naturalHeight() : 1;
    music->setScale(B / mh);
    music->setPosition(x, H - B);
    music->setMouseChildren(false);
    MainPlay->addChild(music);
    connections_ += music->addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event&) {
        ClassAssetsLoader::ToggleMusic(*music);
    }, owner);

    MainPlay->setVisible(false);
}

void main::EventLoadedAssets() {
    if (!AssetsLoader) return;
    AssetsLoader->removeFromParent();
    AssetsLoader->Destroy();
    AssetsLoader.reset();
    MainPlay->setVisible(true);
}

void main::EventOpenColoringBookForm() { openForm(ColoringBookForm, std::make_shared<ClassColoringBookForm>()); }
void main::EventCloseColoringBookForm() { closeForm(ColoringBookForm); }

void main::EventOpenPromotionForm() { openForm(PromotionForm, std::make_shared<ClassPromotionForm>("Self")); }
void main::EventClosePromotionForm() { closeForm(PromotionForm); }

void main::EventOpenRatingForm() { openForm(RatingForm, std::make_shared<ClassRatingForm>()); }
void main::EventCloseRatingForm() { closeForm(RatingForm); }

void main::EventHideBanner() {
    if (Banner) Banner->SetVisibility(false);
}
void main::EventShowBanner() {
    if (Banner) Banner->SetVisibility(true);
}
void main::EventCloseAff() { CheckToEnableBanner(); }

void main::CheckToEnableBanner() {
    if (!Banner) return;
    const bool anyForm = PromotionForm || RatingForm || LanguageForm || ColoringBookForm;
    Banner->SetVisibility(!anyForm);
}

void main::CheckToShowAff() {
    if (!Interstital) return;
    if (!GV::ShowedPromotion) EventOpenPromotionForm();
    else Interstital->ShowAffiliate();
}

void main::ButColoringPage_MouseDown() {
    EventOpenColoringBookForm();
    if (HadFirstColoringPage) CheckToShowAff();
    else HadFirstColoringPage = true;
}

void main::StartDownloader() {
    auto d = std::make_shared<ClassDownloader>("Self");
    Downloaders.push_back(d);
    platform::runtime().stage()->addChild(d);
    affBannerTimer_ = platform::runtime().loop().delay(10000, [this] { StartDownloaderAffBanner(); });
    affTimer_ = platform::runtime().loop().delay(20000, [this] { StartDownloaderAff(); });
}

void main::StartDownloaderAffBanner() {
    auto d = std::make_shared<ClassDownloader>("AffBanner");
    Downloaders.push_back(d);
    platform::runtime().stage()->addChild(d);
}

void main::StartDownloaderAff() {
    auto d = std::make_shared<ClassDownloader>("Aff");
    Downloaders.push_back(d);
    platform::runtime().stage()->addChild(d);
}

void main::InitBanner() {
    Banner = std::make_shared<ClassBannerSwitcher>(0, 0, GlobalAff::AdHeight, GV::_stageWidth, "Top");
    platform::runtime().stage()->addChild(Banner);
    CheckToEnableBanner();
}

void main::InitInterstitial() {
    Interstital = std::make_shared<ClassAffSwitcher>();
    addChild(Interstital);
}

void main::handleDeactivate() {
    if (GV::LoadedSounds && !GV::MuteMusicForce) platform::runtime().sound().pauseGroup("music");
    Canvas->PauseEffects();
    GlobalAff::PauseDownload = true;
    SendOnStage(CustomEvent::CHANGE_CONNECTION);
}

void main::handleActivate() {
    if (GV::LoadedSounds && !GV::MuteMusicForce) platform::runtime().sound().resumeGroup("music");
    Canvas->ResumeEffects();
    GlobalAff::PauseDownload = false;
    SendOnStage(CustomEvent::CHANGE_CONNECTION);
}

} // namespace startup
