#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"
#include "platform/loop/Scheduler.h"

namespace platform::media {
class MediaQueue;
class VideoSurface;
} // namespace platform::media

// The slideshow of one campaign: a card that shows the campaign's pictures one at a time, plays its videos over
// them, and shows the campaign's title under the picture one line at a time. It starts loading at construction,
// says through DoneLoading and FailedLoading when it has something to show or has nothing, and then flips by
// itself until Destroy().
class ClassPromotionMovie : public platform::Sprite {
public:
    using TitleMap = std::map<std::string, std::string>;
    enum class ItemType { None, Image, Video };

    ClassPromotionMovie(std::vector<std::string> Pictures, std::optional<TitleMap> TitleByLang, double Height, double Width,
                        double TextHeight, double Delay);
    ~ClassPromotionMovie() override;
    std::string className() const override { return "ClassPromotionMovie"; }

    // Stops and releases everything: items, load queue, flip timer, display content.
    void Destroy();

    // Read by the owner every frame.
    bool DoneLoading = false;
    bool FailedLoading = false;
    double MovieWidth = 0;

    // The title lines and the one shown.
    std::vector<std::string> Text;
    int TextLinePointer = 0;
    // What each picture became, the items on the card in list order, and the flip rotation (pictures only).
    std::vector<ItemType> PictureType;
    std::vector<platform::DisplayObjectPtr> LoadedList;
    std::vector<platform::DisplayObjectPtr> Media;
    int LoadedCurrentVisible = 0;
    int NumOfFailed = 0;
    bool Added = false;
    double ImageHeight = 0;
    platform::TextFieldPtr TitleField;

private:
    static std::vector<std::string> TitleLines(const std::optional<TitleMap>& titles);
    void LoadPictures();
    void item_onError();
    void queue_completeHandler();
    void PlaceItems();
    void Fit(platform::DisplayObject& item, double naturalWidth, double naturalHeight) const;
    void fixpos(const std::shared_ptr<platform::media::VideoSurface>& video);
    void FlipTimer_Elapsed();
    void LayTitleField();
    void FitTitleLine();

    std::vector<std::string> Pictures;
    std::optional<TitleMap> TitleByLang;
    double Height, Width, TextHeight, Delay;

    std::unique_ptr<platform::media::MediaQueue> queue_;
    platform::TimerHandle FlipTimer;
    platform::Connections connections_;
    bool queueDone_ = false, placed_ = false, destroyed_ = false;
};
