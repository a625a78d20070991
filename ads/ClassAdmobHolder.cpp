/*
 * Starts the advertising service once for the holders that share GlobalAff::AdmobInit and
 * AdmobInitPending, then lets each build its own ad object. Being added to the stage leads through
 * OnStart() to funcInitAdmob(), which waits, starts the service or goes straight to FinalInit().
 * The holder that started the service continues in onServiceStarted(); one that joined meanwhile
 * comes back through its timer.
 */
#include "ads/ClassAdmobHolder.h"

#include "core/GlobalVarContainer.h"
#include "platform/Runtime.h"
#include "promotion/ChannelList.h"
#include "promotion/GlobalAff.h"

using GV = GlobalVarContainer;

ClassAdmobHolder::ClassAdmobHolder(std::string channel) : channel_(std::move(channel)) {
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) { onAddedToStage(); });
}

bool ClassAdmobHolder::Supported() const { return platform::runtime().ads().isSupported(); }

void ClassAdmobHolder::onAddedToStage() {
    // A holder taken off the stage and added again keeps its first start.
    if (started_) return;
    started_ = true;
    PrepareChannelList(channel_);
    OnStart();
}

void ClassAdmobHolder::funcInitAdmob() {
    if (InitAdmob || !Supported()) return;
    auto& ads = platform::runtime().ads();
    if (GlobalAff::AdmobInitPending) {
        // Another start is under way: look again in a second.
        retryInit_ = platform::runtime().loop().delay(1000, [this] { funcInitAdmob(); });
        return;
    }
    if (!GlobalAff::AdmobInit) {
        if (GV::IsAndroid) {
            const int result = ads.checkServicesAvailability();
            if (result != platform::AdExtension::SERVICES_SUCCESS) {
                // The next request to show tries again (and may show the dialog again).
                if (ads.isUserResolvableError(result)) ads.showServicesErrorDialog(result);
                return;
            }
        }
        ads.setupService(platform::AdNetwork::AdMob);
        std::weak_ptr<const void> owner = shared_from_this();
        startNotice_ = ads.addEventListener(platform::adevents::SERVICE_STARTED, [this](platform::Event&) {
            onServiceStarted();
        }, owner);
        // Set before startService(), so that a notice arriving within that call can clear it. Set
        // afterwards, it would stay true and keep joining holders polling.
        GlobalAff::AdmobInitPending = true;
        ads.startService();
        return;
    }
    FinalInit();
}

void ClassAdmobHolder::onServiceStarted() {
    startNotice_.disconnect();
    retryInit_.cancel();
    GlobalAff::AdmobInitPending = false;
    GlobalAff::AdmobInit = true;
    if (!InitAdmob) FinalInit();
}
