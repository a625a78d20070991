/*
 * Turns a list of media paths into a self-running card. The constructor splits the title and
 * queues the files; when the queue completes, whatever loaded is placed, at once if the object is
 * on stage and otherwise when it is added. The first item that loaded fixes the card's size, the
 * title field's place and the start of the flip timer. Pictures enter the rotation the timer steps
 * through, while videos stay outside it and are raised to the top at their cue point. Destroy()
 * sets a flag that placing, flipping and the cue handler test before they act.
 */
#include "promotion_display/ClassPromotionMovie.h"

#include <cmath>

#include "core/GlobalVarContainer.h"
#include "localization/TextBoxFitting.h"
#include "platform/Runtime.h"
#include "platform/media/MediaQueue.h"
#include "promotion/GlobalAff.h"

namespace {
// The card under the pictures and the title: warm paper white, like the app's other panels.
constexpr uint32_t kCardColor = 0xFFFDF5;
constexpr uint32_t kTitleColor = 0x000000;
constexpr double kCueSeconds = 0.001;
const std::string kCueName = "cue1";

// Keeps empty pieces and so returns at least one: "A\n\nB" at "\n" gives "A", "" and "B". sep must
// not be empty, or start would never advance.
std::vector<std::string> Split(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + sep.size();
    }
}
} // namespace

ClassPromotionMovie::ClassPromotionMovie(std::vector<std::string> pictures, std::optional<TitleMap> titleByLang, double height,
                                         double width, double textHeight, double delay)
    : Pictures(std::move(pictures)), TitleByLang(std::move(titleByLang)), Height(height), Width(width), TextHeight(textHeight),
      Delay(delay) {
    setName("ClassPromotionMovie");
    // Reads the member, because the titleByLang parameter has already been moved from.
    Text = TitleLines(TitleByLang);
    LoadPictures();
}

// Destroy() can't be called from here, since shared_from_this() no longer works once the last
// owner is gone. After a Destroy() queue_ is still set, so release() must accept a second call.
ClassPromotionMovie::~ClassPromotionMovie() {
    if (queue_) queue_->release();
}

std::vector<std::string> ClassPromotionMovie::TitleLines(const std::optional<TitleMap>& titles) {
    if (!titles) return {""};
    auto it = titles->find(GlobalVarContainer::Language);
    if (it == titles->end()) it = titles->find("en");
    if (it == titles->end()) return {""};
    auto lines = Split(it->second, "\r\n");
    // A single piece means the text holds no "\r\n", so plain "\n" is tried.
    if (lines.size() == 1) lines = Split(it->second, "\n");
    return lines;
}

// The index in Pictures, as text, is the queue key, and PlaceItems fetches by the same key, so a
// file that is skipped or fails leaves a gap and does not shift the others. The handlers are set
// before start() so that no result can come before them.
void ClassPromotionMovie::LoadPictures() {
    queue_ = std::make_unique<platform::media::MediaQueue>(platform::runtime().loop());
    queue_->onItemError = [this](const std::string&, const std::string&) { item_onError(); };
    queue_->onComplete = [this] { queue_completeHandler(); };
    for (size_t i = 0; i < Pictures.size(); ++i) {
        const std::string ext = GlobalAff::getExtension(Pictures[i]);
        const std::string key = std::to_string(i);
        if (ext == "jpg" || ext == "png" || ext == "gif") {
            PictureType.push_back(ItemType::Image);
            queue_->appendImage(key, Pictures[i]);
        } else if (ext == "avi" || ext == "mp4" || ext == "flv") {
            PictureType.push_back(ItemType::Video);
            platform::media::VideoOptions v;
            v.loop = true;
            v.startHidden = true;
            v.autoPlay = true;
            queue_->appendVideo(key, Pictures[i], v);
        } else {
            // Not queued, so it raises no error and does not count in NumOfFailed; PictureType
            // still stays parallel to Pictures.
            PictureType.push_back(ItemType::None);
        }
    }
    queue_->start();
}

void ClassPromotionMovie::item_onError() {
    ++NumOfFailed;
    // Compared with the whole list, so failures mixed with unknown extensions don't reach the
    // count; PlaceItems sets the flag then, when it finds nothing to add.
    if (NumOfFailed == static_cast<int>(Pictures.size()) && !Added) FailedLoading = true;
}

void ClassPromotionMovie::queue_completeHandler() {
    queueDone_ = true;
    if (onStage()) {
        PlaceItems();
        return;
    }
    // The card is laid once the slideshow is on the display.
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) { PlaceItems(); });
}

// Tries the full height first and goes by width if that is too wide: 1000 x 500 in a box 600 wide
// and 400 high has r = 0.5 and w = 800, so it becomes 600 x 300. An item with no natural size
// keeps the size it has.
void ClassPromotionMovie::Fit(platform::DisplayObject& item, double naturalWidth, double naturalHeight) const {
    if (naturalWidth <= 0 || naturalHeight <= 0) return;
    const double r = naturalHeight / naturalWidth;
    double h = Height, w = Height / r;
    if (w > Width) {
        w = Width;
        h = Width * r;
    }
    item.setWidth(w);
    item.setHeight(h);
}

void ClassPromotionMovie::PlaceItems() {
    // placed_ makes this run once, even if the slideshow is taken off the stage and added again.
    if (placed_ || destroyed_ || !queueDone_) return;
    placed_ = true;
    for (size_t i = 0; i < Pictures.size(); ++i) {
        auto item = queue_->content(std::to_string(i));
        if (!item) continue;
        auto video = std::dynamic_pointer_cast<platform::media::VideoSurface>(item);
        const auto natural = item->localBounds();
        Fit(*item, natural.width, natural.height);
        if (!Added) {
            DoneLoading = true;
            item->setVisible(true);
            MovieWidth = item->width();
            ImageHeight = item->height();
            graphics().clear();
            graphics().beginFill(kCardColor, 1);
            graphics().drawRect(0, 0, MovieWidth, ImageHeight + TextHeight);
            graphicsChanged();
            // FitTitleLine divides by TextHeight, so a height of zero must not get there;
            // TitleField then stays null, which FlipTimer_Elapsed checks.
            if (TextHeight != 0) LayTitleField();
            const double period = std::isfinite(Delay) ? Delay : 0; // the scheduler runs a period below 1 ms as 1 ms
            FlipTimer = platform::runtime().loop().every(static_cast<int64_t>(std::llround(period)), [this] { FlipTimer_Elapsed(); });
        } else {
            item->setVisible(false);
        }
        item->setPosition(0, 0);
        addChild(item);
        LoadedList.push_back(item);
        Added = true;
        if (video) {
            queue_->addCuePoint(std::to_string(i), kCueName, kCueSeconds);
            // The handler is stored in the video itself, so a shared pointer here would keep the
            // video alive through its own callback.
            std::weak_ptr<platform::media::VideoSurface> weak = video;
            video->onCuePoint = [this, weak](const std::string& name) {
                if (name != kCueName) return;
                if (auto v = weak.lock()) fixpos(v);
            };
        } else {
            Media.push_back(item);
        }
    }
    if (!Added) FailedLoading = true;
}

void ClassPromotionMovie::fixpos(const std::shared_ptr<platform::media::VideoSurface>& video) {
    if (destroyed_) return;
    Fit(*video, video->naturalWidth(), video->naturalHeight());
    video->setVisible(true);
    video->setPosition(0, 0);
    // Above every other item: a playing video stays on top while the pictures beneath go on flipping.
    addChild(video);
}

// LoadedCurrentVisible indexes Media, not LoadedList. Pictures and title lines wrap separately, so
// three pictures with two lines repeat the same pairing after six ticks.
void ClassPromotionMovie::FlipTimer_Elapsed() {
    if (!DoneLoading || destroyed_) return;
    if (Media.size() > 1) {
        Media[LoadedCurrentVisible]->setVisible(false);
        LoadedCurrentVisible = (LoadedCurrentVisible + 1) % static_cast<int>(Media.size());
        Media[LoadedCurrentVisible]->setVisible(true);
    }
    if (Text.size() > 1 && TitleByLang && TitleField) {
        TextLinePointer = (TextLinePointer + 1) % static_cast<int>(Text.size());
        FitTitleLine();
    }
}

// MovieWidth and ImageHeight must be set before this call, as they give the field its width and
// its place under the picture.
void ClassPromotionMovie::LayTitleField() {
    TitleField = std::make_shared<platform::TextField>();
    TitleField->setName("Title");
    TitleField->setMultiline(false);
    TitleField->setMouseEnabled(false);
    TitleField->setBoxSize(MovieWidth, 0.4 * TextHeight);
    TitleField->setPosition(0, ImageHeight);
    addChild(TitleField);
    FitTitleLine();
}

void ClassPromotionMovie::FitTitleLine() {
    // The format is set anew for each line because the fitting leaves its own size in the field;
    // otherwise a short line after a long one would start from the shrunken size.
    platform::TextFormat base;
    base.size = 0.3 * TextHeight;
    base.color = kTitleColor;
    base.align = "center";
    TitleField->setDefaultTextFormat(base);
    // A row of "m" letters stands for the card's width: the fitting shrinks a long line to the same room.
    const double n = std::floor(MovieWidth / (0.3 * TextHeight) + 0.5);
    TitleField->setText(std::string(n > 0 ? static_cast<size_t>(n) : 0, 'm'));
    const std::string line = Text.empty() ? std::string() : Text[static_cast<size_t>(TextLinePointer) % Text.size()];
    TextBoxFitting::ProcessTextBoxManual(TitleField, line, false);
}

// The object must be owned by a shared_ptr for shared_from_this() to work. The timer and the cue
// handlers hold a plain this, so they are cut off before the items and the queue are let go.
void ClassPromotionMovie::Destroy() {
    destroyed_ = true;
    FlipTimer.cancel();
    connections_.clear();
    for (auto& item : LoadedList) {
        if (auto v = std::dynamic_pointer_cast<platform::media::VideoSurface>(item)) v->onCuePoint = nullptr;
    }
    if (queue_) queue_->release();
    LoadedList.clear();
    Media.clear();
    TitleField.reset();
    GlobalVarContainer::CleanDisplayObject(std::static_pointer_cast<platform::Container>(shared_from_this()));
}
