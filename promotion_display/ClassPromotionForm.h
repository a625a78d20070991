#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ClassForm.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

struct ClassCampaignDesc;
class ClassParentalGate;
class ClassPromotionMovie;

// The full-screen screen of the maker's new apps for one promotion channel: one campaign at a time as a slideshow
// with its title, two arrows to page through the channel's campaigns, the campaign's store page opened on a tap,
// an update button when a newer version of this app is known, and a close button that shows only after the
// campaign's delay. It counts impressions and taps in the campaigns' statistics files, feeds the user's keyword
// profile and pauses the campaign downloads while it is open. Nothing happens until it is added to the display;
// it closes by hiding itself and sending CLOSE_PROMOTION, and the shell then calls Destroy(). Every opening asks a
// grown-up first (the ParentalGate setting); only a passed gate opens and counts.
class ClassPromotionForm : public ClassForm {
public:
    explicit ClassPromotionForm(std::string InnerLib);
    ~ClassPromotionForm() override;
    std::string className() const override { return "ClassPromotionForm"; }
    void Destroy() override;
    // Back closes an open gate; otherwise it closes the form, only once its close button shows: before that the form
    // takes no way out.
    void Back() override;

    // The address opened for a campaign: its link, followed by its language prefix and the current language when
    // the prefix is not empty. Built afresh on every opening; the stored link never changes.
    static std::string CreateSendLang(const ClassCampaignDesc& campaign);

    std::string InnerLib;
    std::filesystem::path StoragePath;
    std::filesystem::path PromotionLib;
    int CurrentSelfPointer = 0;
    double AllMoviesWidth = 0;
    double GapMoviesToStage = 0;

    // The hidden holding area for slideshows still loading, and the strip of slideshows on screen.
    platform::ContainerPtr TempMovies;
    platform::SpritePtr Movies;
    platform::TimerHandle FailedTimeout;

    platform::ClipPtr ButClose, ButUpdate, ButOpen, LoadingText, TitleOurNewApps, ArrowRight, ArrowLeft;
    // The grown-up's gate of the last opening asked for, while it shows and after.
    std::shared_ptr<ClassParentalGate> Gate;

private:
    void Opening();
    void LoadStoragePath();
    void LoadMovies();
    void CheckLoadedMovies_EnterFrame();
    void failedLoadingTimeout();
    void ArrangeStage();
    void LayControls();
    void VisibleButClose();
    // The art of the screens beneath the form, which nobody sees while it is open: let go once the form covers them,
    // drawn again ahead as soon as the form can be closed.
    void ReleaseArtBeneath();
    // `all`: every screen beneath; else the one that shows at once when the form goes.
    void PrepareArtBeneath(bool all);
    void ReadLatestVersion();
    void MoviesMouseUp();
    void OpenCampaign(int index);
    // Asks the gate, and runs `open` once it is passed; a gate that is already open takes the press.
    void AskGate(std::function<void()> open);
    bool GateShows() const;
    void PressedDownload(const std::string& address);
    void UpdateBut_Mousedown();
    void ButAffiliateClose();
    void ButArrowRight_MouseDown();
    void ButArrowLeft_MouseDown();
    void ReplaceMovie(int step);
    void ReplaceMovieContinue(int step);
    void IncrementStats(int index);
    void StatsWriteNever(int index);
    // Closes the form, for every reason.
    void skipbut_Mousedown();
    // Ends the form's work: slideshows, checks, delays, the flags it holds for the downloader. Once only.
    void StopEverything();
    bool Done() const { return Closed() || stopped_; }

    ClassCampaignDesc* Campaign(int index) const;
    std::filesystem::path CampaignDir(int index) const;
    std::shared_ptr<ClassPromotionMovie> MakeMovie(int index);
    void DropMovie(const std::shared_ptr<ClassPromotionMovie>& movie);
    void ClearStrip();
    platform::ClipPtr MakeControl(const std::string& graphicClass, const std::string& name);
    void After(int64_t ms, std::function<void()> fn);

    double W = 0, H = 0;
    std::vector<std::shared_ptr<ClassPromotionMovie>> movies_; // every slideshow this form made and has not dropped
    platform::ScopedConnection loadingCheck_;
    std::vector<platform::TimerHandle> delays_;
    bool opened_ = false, stopped_ = false, releasedBeneath_ = false;
    size_t preparedFrom_ = SIZE_MAX; // the stage's children from this one up to the form are drawn again
};
