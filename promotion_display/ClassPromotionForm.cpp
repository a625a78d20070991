#include "promotion_display/ClassPromotionForm.h"

#include <algorithm>
#include <cmath>

#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "localization/TextBoxFitting.h"
#include "parental_gate/ClassParentalGate.h"
#include "platform/Runtime.h"
#include "platform/display/OpaqueCover.h"
#include "platform/display/Stage.h"
#include "platform/display/SvgGraphic.h"
#include "platform/display/TextField.h"
#include "promotion/ChannelList.h"
#include "promotion/DecimalText.h"
#include "promotion/GlobalAff.h"
#include "promotion/StatsFile.h"
#include "promotion_display/ClassPromotionMovie.h"

using GV = GlobalVarContainer;

namespace {

// The form's own backdrop: a deep night blue under the warm white card, like the app's dark canvas.
constexpr uint32_t kBackground = 0x1E1B4B;
constexpr int64_t kCheckDelayMs = 2;
constexpr int64_t kLoadingTimeoutMs = 15000;
constexpr int64_t kReplaceDelayMs = 1;
// Frames drawn with the form over everything by then: what it hides is no longer held by a frame.
constexpr int64_t kReleaseBeneathMs = 100;

// Milliseconds from a campaign's number of milliseconds; what is not a number waits no time.
int64_t Ms(double v) { return std::isfinite(v) && v > 0 ? static_cast<int64_t>(std::llround(v)) : 0; }

// Scales an editor graphic to height `h`; its width follows from its own proportions.
void ToHeight(platform::Clip& c, double h) {
    const double nh = c.naturalHeight();
    if (nh > 0) c.setScale(std::max(0.0, h) / nh);
}

// "Capped": a graphic whose width reaches the stage width is made 0.9 of it, the height following.
void Capped(platform::Clip& c, double W) {
    if (c.width() >= W && c.naturalWidth() > 0) c.setScale(0.9 * W / c.naturalWidth());
}

void CentreX(platform::DisplayObject& o, double W) { o.setX(W / 2 - o.width() / 2); }

std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

} // namespace

ClassPromotionForm::ClassPromotionForm(std::string lib) : ClassForm(CustomEvent::CLOSE_PROMOTION), InnerLib(std::move(lib)) {
    setName("ClassPromotionForm");
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) { Opening(); });
}

ClassPromotionForm::~ClassPromotionForm() {
    for (auto& m : movies_) m->Destroy();
}

std::string ClassPromotionForm::CreateSendLang(const ClassCampaignDesc& campaign) {
    if (campaign.SendLang.empty()) return campaign.LinkAddr;
    return campaign.LinkAddr + campaign.SendLang + GV::Language;
}

void ClassPromotionForm::After(int64_t ms, std::function<void()> fn) {
    std::erase_if(delays_, [](const platform::TimerHandle& h) { return !h.pending(); });
    delays_.push_back(platform::runtime().loop().delay(ms, std::move(fn)));
}

// --- opening ---

void ClassPromotionForm::Opening() {
    if (opened_ || Done()) return;
    opened_ = true;
    auto& rt = platform::runtime();
    W = GV::_stageWidth > 0 ? GV::_stageWidth : rt.stage()->stageWidth();
    H = GV::_stageHeight > 0 ? GV::_stageHeight : rt.stage()->stageHeight();
    StoragePath = rt.storage().storageDir();
    PromotionLib = GlobalAff::ChannelDir(StoragePath, InnerLib);

    graphics().clear();
    graphics().beginFill(kBackground, 1);
    graphics().drawRect(0, 0, W + 4, H + 4);
    graphicsChanged();

    LoadingText = MakeControl("ClassAffLoadingText", "ClassAffLoadingText");
    LoadingText->setMouseEnabled(false);
    if (LoadingText->naturalWidth() > 0) LoadingText->setScale(0.2 * W / LoadingText->naturalWidth());
    CentreX(*LoadingText, W);
    LoadingText->setY(0.11 * H);

    After(kCheckDelayMs, [this] { LoadStoragePath(); });
}

void ClassPromotionForm::LoadStoragePath() {
    if (Done()) return;
    GlobalAff::UserKeywordsLoad(StoragePath, InnerLib);
    if (!GV::GotPromotionLib || GlobalAff::RunnedLib[InnerLib] == 1) return skipbut_Mousedown();
    GlobalAff::PauseDownload = true;
    if (!ChannelList::MainFileExists(StoragePath, InnerLib)) return skipbut_Mousedown();
    // An unreadable file leaves the list empty, and the next check closes the form; the promotion counts as shown.
    ChannelList::ParseStoredWhenEmpty(StoragePath, InnerLib);
    GV::ShowedPromotion = true;
    if (GlobalAff::ToPromoteToDo[InnerLib].empty()) return skipbut_Mousedown();
    LoadMovies();
}

ClassCampaignDesc* ClassPromotionForm::Campaign(int index) const {
    const auto& list = GlobalAff::ToPromoteToDo[InnerLib];
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    auto& records = GlobalAff::ToPromote[InnerLib];
    auto it = records.find(list[static_cast<size_t>(index)]);
    return it == records.end() || !it->second ? nullptr : it->second.get();
}

std::filesystem::path ClassPromotionForm::CampaignDir(int index) const {
    const auto& list = GlobalAff::ToPromoteToDo[InnerLib];
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return platform::safeJoin(PromotionLib, list[static_cast<size_t>(index)]).value_or(std::filesystem::path());
}

std::shared_ptr<ClassPromotionMovie> ClassPromotionForm::MakeMovie(int index) {
    const ClassCampaignDesc* c = Campaign(index);
    const double boxWidth = std::floor(W * (c ? c->MaxWidthPercent : 0));
    const double boxHeight = std::floor(0.65 * H);
    auto movie = std::make_shared<ClassPromotionMovie>(c ? c->Pictures : std::vector<std::string>{},
                                                       c ? std::optional<ClassPromotionMovie::TitleMap>(c->Title) : std::nullopt,
                                                       boxHeight, boxWidth, 0.1 * H, c ? c->FlipTime : 0);
    movies_.push_back(movie);
    return movie;
}

void ClassPromotionForm::DropMovie(const std::shared_ptr<ClassPromotionMovie>& movie) {
    movie->Destroy();
    movie->removeFromParent();
    std::erase(movies_, movie);
}

void ClassPromotionForm::LoadMovies() {
    GlobalAff::ToParseLockRunningPromotion[InnerLib] = true;
    TempMovies = std::make_shared<platform::Container>();
    TempMovies->setName("TempMovies");
    TempMovies->setVisible(false);
    addChild(TempMovies);
    Movies = std::make_shared<platform::Sprite>();
    Movies->setName("Movies");
    addChild(Movies);

    // The first campaign of the maker's own apps; the page of all apps only when there is no other.
    const auto& list = GlobalAff::ToPromoteToDo[InnerLib];
    int shown = -1, allApps = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const ClassCampaignDesc* c = Campaign(i);
        const bool isAllApps = c && c->AppID == GlobalAff::AllAppsID;
        if (!isAllApps && shown < 0) shown = i;
        if (isAllApps && allApps < 0) allApps = i;
    }
    CurrentSelfPointer = shown >= 0 ? shown : std::max(0, allApps);
    TempMovies->addChild(MakeMovie(CurrentSelfPointer));

    FailedTimeout = platform::runtime().loop().delay(kLoadingTimeoutMs, [this] { failedLoadingTimeout(); });
    loadingCheck_ = platform::runtime().loop().onFrame([this] { CheckLoadedMovies_EnterFrame(); });
}

void ClassPromotionForm::CheckLoadedMovies_EnterFrame() {
    if (Done() || !TempMovies) return;
    std::vector<std::shared_ptr<ClassPromotionMovie>> waiting;
    for (const auto& child : TempMovies->children()) {
        auto m = std::dynamic_pointer_cast<ClassPromotionMovie>(child);
        if (!m) continue;
        if (!m->DoneLoading && !m->FailedLoading) return;
        waiting.push_back(m);
    }
    for (const auto& m : waiting) {
        if (m->DoneLoading) {
            m->setPosition(0, 0);
            Movies->addChild(m);
            AllMoviesWidth = m->MovieWidth - 1;
        } else {
            DropMovie(m);
        }
    }
    if (TempMovies->numChildren() > 0) return;
    loadingCheck_.disconnect();
    FailedTimeout.cancel();
    ArrangeStage();
}

void ClassPromotionForm::failedLoadingTimeout() { skipbut_Mousedown(); }

// --- arrangement ---

void ClassPromotionForm::ArrangeStage() {
    if (Done()) return;
    const auto& list = GlobalAff::ToPromoteToDo[InnerLib];
    if (list.empty() || Movies->numChildren() < 1) {
        // Nothing of the head campaign could be shown: the next parse drops it for good.
        if (!list.empty()) StatsWriteNever(0);
        return skipbut_Mousedown();
    }
    LayControls();
    ReadLatestVersion();
    const ClassCampaignDesc* c = Campaign(CurrentSelfPointer);
    After(Ms(c ? c->DelayClose : 0), [this] { VisibleButClose(); });
    After(kReleaseBeneathMs, [this] { ReleaseArtBeneath(); });
    IncrementStats(CurrentSelfPointer);
}

void ClassPromotionForm::ReleaseArtBeneath() {
    // Once the close button shows the screens beneath may come back at any press: from then on their art stays.
    if (Done() || (ButClose && ButClose->visible())) return;
    platform::releaseArtNotShown();
    releasedBeneath_ = true;
}

void ClassPromotionForm::PrepareArtBeneath(bool all) {
    if (!releasedBeneath_) return;
    const auto stage = platform::runtime().stage();
    const int at = stage ? stage->getChildIndex(shared_from_this()) : -1;
    if (at < 0) return;
    // The screen that shows at once when the form goes (the topmost one beneath that covers the stage, and what
    // lies above it) is drawn as soon as the form can be closed; the screens beneath that one (the main screen
    // under the book chooser), which show only later, once the form has gone and its video with it.
    const size_t seen = platform::firstChildSeen(*stage, platform::Matrix{}, 1,
                                                 platform::Rect{0, 0, double(stage->stageWidth()), double(stage->stageHeight())},
                                                 static_cast<size_t>(at));
    for (size_t i = all ? 0 : seen; i < preparedFrom_ && i < static_cast<size_t>(at); ++i)
        platform::prepareArtInBackground(*stage->getChildAt(static_cast<int>(i)), &platform::runtime().loop());
    preparedFrom_ = all ? 0 : seen;
    if (all) releasedBeneath_ = false;
}

platform::ClipPtr ClassPromotionForm::MakeControl(const std::string& graphicClass, const std::string& name) {
    auto clip = platform::Clip::create(graphicClass);
    clip->setName(name);
    clip->gotoAndStop(1);
    // The words of a control are part of it: a press on them is a press on the control.
    for (const auto& child : clip->children()) {
        if (auto field = std::dynamic_pointer_cast<platform::TextField>(child)) {
            field->setMouseEnabled(false);
            // "Close" and "Open" are one word on one line; the update button's texts may wrap.
            field->setMultiline(field->name() != "Close" && field->name() != "Open");
            TextBoxFitting::ProcessTextBox(field);
        }
    }
    addChild(clip);
    return clip;
}

void ClassPromotionForm::LayControls() {
    const double g = 0.035 * H;

    // 1. The loading label goes to the stage's centre, beneath the strip: it shows only while the strip is empty.
    LoadingText->setPosition(W / 2 - LoadingText->width() / 2, H / 2 - LoadingText->height() / 2);
    removeChild(LoadingText);
    addChildAt(LoadingText, getChildIndex(Movies));

    // 2. The strip, placed once.
    GapMoviesToStage = AllMoviesWidth - W;
    Movies->setX(GapMoviesToStage > 0 ? 0 : W / 2 - Movies->width() / 2);
    Movies->setY(0.07 * H);
    const double stripTop = Movies->y();
    const double stripBottom = stripTop + Movies->height();

    // 3. Close button, hidden until the campaign's delay has passed.
    ButClose = MakeControl("ClassAffButClose", "ClassAffButClose");
    ToHeight(*ButClose, 0.045 * H);
    ButClose->setVisible(false);
    CentreX(*ButClose, W);
    ButClose->setY(stripBottom + g);
    const double closeBottom = ButClose->y() + ButClose->height();

    // 4. Heading, as high as the room above the strip, at most 0.9 of the stage wide.
    TitleOurNewApps = MakeControl("ClassAffTitleOurNewApps", "ClassAffTitleOurNewApps");
    TitleOurNewApps->setMouseEnabled(false);
    ToHeight(*TitleOurNewApps, stripTop);
    if (TitleOurNewApps->width() > 0.9 * W && TitleOurNewApps->naturalWidth() > 0)
        TitleOurNewApps->setScale(0.9 * W / TitleOurNewApps->naturalWidth());
    CentreX(*TitleOurNewApps, W);
    TitleOurNewApps->setY(0);

    // 5. Update button in the room left under the close button.
    ButUpdate = MakeControl("ClassAffButUpdate", "ClassAffButUpdate");
    ToHeight(*ButUpdate, std::min(0.9 * (H - closeBottom - g), 0.055 * H));
    CentreX(*ButUpdate, W);
    ButUpdate->setY(closeBottom + g);
    ButUpdate->setVisible(false);

    // 6. Open label over the strip's lower edge; touches pass through it to the slideshow.
    ButOpen = MakeControl("ClassAffButOpen", "ClassAffButOpen");
    ButOpen->gotoAndStop(1);
    ToHeight(*ButOpen, 0.055 * H);
    Capped(*ButOpen, W);
    CentreX(*ButOpen, W);
    ButOpen->setY(stripBottom - ButOpen->height());
    ButOpen->setMouseEnabled(false);
    ButOpen->setMouseChildren(false);

    // 7. Arrows, only when there is more than one campaign to page through.
    if (GlobalAff::ToPromoteToDo[InnerLib].size() > 1) {
        const double line = ButOpen->y() + ButOpen->height() / 2;
        ArrowRight = MakeControl("ClassAffPromoArrow", "ArrowRight");
        ToHeight(*ArrowRight, 0.093 * H);
        ArrowRight->setPosition(W - ArrowRight->width(), line - ArrowRight->height() / 2);
        ArrowLeft = MakeControl("ClassAffPromoArrowLeft", "ArrowLeft");
        ToHeight(*ArrowLeft, 0.093 * H);
        ArrowLeft->setPosition(0, line - ArrowLeft->height() / 2);
        connections_ += ArrowRight->addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event&) { ButArrowRight_MouseDown(); });
        connections_ += ArrowLeft->addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event&) { ButArrowLeft_MouseDown(); });
    }

    connections_ += Movies->addEventListener(platform::events::MOUSE_UP, [this](platform::Event&) { MoviesMouseUp(); });
    connections_ += ButClose->addEventListener(platform::events::MOUSE_UP, [this](platform::Event&) { ButAffiliateClose(); });
    connections_ += ButUpdate->addEventListener(platform::events::MOUSE_UP, [this](platform::Event&) { UpdateBut_Mousedown(); });
}

void ClassPromotionForm::VisibleButClose() {
    if (Done() || !ButClose) return;
    ButClose->setVisible(true);
    // The screens beneath show again with the press that closes the form: their art is drawn now, on the
    // background threads, so that the frame that shows them does not wait for it.
    PrepareArtBeneath(false);
}

void ClassPromotionForm::ReadLatestVersion() {
    auto& storage = platform::runtime().storage();
    const auto file = StoragePath / (GV::VersionFileName + ".txt");
    bool newer = false;
    if (storage.exists(file)) {
        const auto latest = ParseDecimal(Trimmed(storage.readText(file).value_or("")));
        newer = latest && *latest > GV::Version;
    }
    if (ButUpdate) ButUpdate->setVisible(newer);
}

// --- controls ---

bool ClassPromotionForm::GateShows() const { return Gate && !Gate->Done(); }

void ClassPromotionForm::AskGate(std::function<void()> open) {
    if (Done() || GateShows()) return;
    Gate = ClassParentalGate::Ask(*this, [this, open = std::move(open)] {
        if (!Done()) open();
    });
}

void ClassPromotionForm::MoviesMouseUp() {
    if (Done() || !Campaign(CurrentSelfPointer)) return;
    // The campaign tapped is the one opened, whatever the gate's time.
    AskGate([this, index = CurrentSelfPointer] { OpenCampaign(index); });
}

void ClassPromotionForm::OpenCampaign(int index) {
    ClassCampaignDesc* c = Campaign(index);
    if (!c) return;
    PressedDownload(CreateSendLang(*c));
    if (GV::IsConnected && c->AppID != GlobalAff::AllAppsID) StatsWriteNever(index);
    GlobalAff::UserKeywordsAddSchedule(StoragePath, InnerLib, c->Keywords);
}

void ClassPromotionForm::PressedDownload(const std::string& address) {
    // A failed opening is not shown: the form stays as it is.
    platform::runtime().device().openAddress(address);
}

void ClassPromotionForm::UpdateBut_Mousedown() {
    if (Done()) return;
    AskGate([this] { PressedDownload(GV::AppAddress); });
}

void ClassPromotionForm::ButAffiliateClose() { skipbut_Mousedown(); }

void ClassPromotionForm::Back() {
    if (GateShows()) return Gate->Back();
    if (ButClose && ButClose->visible()) skipbut_Mousedown();
}
void ClassPromotionForm::ButArrowRight_MouseDown() { ReplaceMovie(+1); }
void ClassPromotionForm::ButArrowLeft_MouseDown() { ReplaceMovie(-1); }

void ClassPromotionForm::ClearStrip() {
    if (!Movies) return;
    for (const auto& child : std::vector<platform::DisplayObjectPtr>(Movies->children())) {
        if (auto m = std::dynamic_pointer_cast<ClassPromotionMovie>(child)) DropMovie(m);
        else child->removeFromParent();
    }
}

void ClassPromotionForm::ReplaceMovie(int step) {
    if (Done()) return;
    ClearStrip(); // the loading label behind it shows through
    After(kReplaceDelayMs, [this, step] { ReplaceMovieContinue(step); });
}

void ClassPromotionForm::ReplaceMovieContinue(int step) {
    if (Done()) return;
    const int n = static_cast<int>(GlobalAff::ToPromoteToDo[InnerLib].size());
    if (n == 0) return;
    CurrentSelfPointer = ((CurrentSelfPointer + step) % n + n) % n;
    // Two presses within the delay: only the last campaign reached keeps a slideshow.
    ClearStrip();
    auto movie = MakeMovie(CurrentSelfPointer);
    movie->setPosition(0, 0);
    Movies->addChild(movie);
}

// --- statistics ---

void ClassPromotionForm::IncrementStats(int index) {
    const ClassCampaignDesc* c = Campaign(index);
    const auto dir = CampaignDir(index);
    if (!c || c->AppID == GlobalAff::AllAppsID || dir.empty()) return;
    WriteStatsCount(dir, ReadStatsCount(dir) + 1);
}

void ClassPromotionForm::StatsWriteNever(int index) {
    const auto dir = CampaignDir(index);
    if (!dir.empty()) WriteStatsCount(dir, kStatsNever);
    if (ClassCampaignDesc* c = Campaign(index)) c->TimesOpen = kStatsNever;
}

// --- closing ---

void ClassPromotionForm::skipbut_Mousedown() {
    if (Done()) return;
    StopEverything();
    // The close event goes only from a form that is still on the stage.
    if (onStage()) Close();
}

void ClassPromotionForm::StopEverything() {
    if (stopped_) return;
    stopped_ = true;
    if (Gate) Gate->Destroy();
    setVisible(false);
    for (auto& m : std::vector<std::shared_ptr<ClassPromotionMovie>>(movies_)) DropMovie(m);
    loadingCheck_.disconnect();
    FailedTimeout.cancel();
    delays_.clear();
    GlobalAff::ToParseLockRunningPromotion[InnerLib] = false;
    GlobalAff::PauseDownload = false;
    PrepareArtBeneath(true);
}

void ClassPromotionForm::Destroy() {
    StopEverything();
    ButClose.reset();
    ButUpdate.reset();
    ButOpen.reset();
    LoadingText.reset();
    TitleOurNewApps.reset();
    ArrowRight.reset();
    ArrowLeft.reset();
    TempMovies.reset();
    Movies.reset();
    ClassForm::Destroy();
}
