#pragma once
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

// What the banner and interstitial holders share: the one start of the advertising service. Whichever holder asks
// first starts it; the other finds it started, or polls every 1000 ms while the start is under way, and makes its
// ad object without a second start. The work begins when the holder is added to the stage.
class ClassAdmobHolder : public platform::Sprite {
public:
    // Whether this holder has made its ad object.
    bool InitAdmob = false;

protected:
    // `channel` is the promotion channel whose campaign list is prepared at start.
    explicit ClassAdmobHolder(std::string channel);

    // Starts or joins the advertising service; makes the ad object once it has started.
    void funcInitAdmob();
    // Makes the ad object (the service has started).
    virtual void FinalInit() = 0;
    // Whether this holder can show anything on this device; false keeps it idle for good.
    virtual bool Supported() const;
    // The rest of the start, after the list is prepared; by default the service is started or joined.
    virtual void OnStart() { funcInitAdmob(); }

    platform::Connections connections_;

private:
    void onAddedToStage();
    void onServiceStarted();
    std::string channel_;
    bool started_ = false;
    platform::TimerHandle retryInit_;
    platform::ScopedConnection startNotice_;
};
