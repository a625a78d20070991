#include "startup/ClassGeneral.h"

#include <cmath>

#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "promotion/GlobalAff.h"
#include "startup/CustomEvent.h"
#include "startup/GlobalVarContainer.h"

using GV = GlobalVarContainer;

namespace {
// A count file holds one number as decimal text; anything else counts as 0.
double readCount(const std::string& name) {
    auto& st = platform::runtime().storage();
    auto text = st.readText(st.inStorage(name));
    if (!text) return 0;
    try {
        size_t used = 0;
        const double v = std::stod(*text, &used);
        if (used != text->size() || !std::isfinite(v)) return 0;
        return v;
    } catch (...) {
        return 0;
    }
}
std::string countText(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }
} // namespace

ClassGeneral::ClassGeneral() {
    setName("ClassGeneral");
    setMouseEnabled(false);
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) { start(); });
}

void ClassGeneral::start() {
    if (started_) return;
    started_ = true;
    GV::SwitchIOSAndroid();
    GlobalAff::InitAff();
    connections_ += platform::runtime().stage()->addEventListener(platform::events::NETWORK_CHANGE,
                                                                 [this](platform::Event&) { StartTest(); });
    InternetCheckDomains = {GV::MainDomain, GV::SecondInternetCheck};
    InternetCheckDomainsCounter = 0;
    if (!GV::IsConnected) StartTest();
    countLaunch();
}

void ClassGeneral::countLaunch() {
    auto& st = platform::runtime().storage();
    GV::CurrentTimesOpened = readCount(GV::RatingFileName) + 1;
    st.writeText(st.inStorage(GV::RatingFileName), countText(GV::CurrentTimesOpened));
    GV::OpenedAppTimes = readCount(GV::OpenedAppTimesFile) + 1;
    st.writeText(st.inStorage(GV::OpenedAppTimesFile), countText(GV::OpenedAppTimes));
}

void ClassGeneral::StartTest() {
    NetworkChangeTimer.cancel();
    if (InternetCheckDomainsCounter >= static_cast<double>(InternetCheckDomains.size())) InternetCheckDomainsCounter = 0;
    const std::string address = InternetCheckDomains[static_cast<size_t>(InternetCheckDomainsCounter)];
    InternetCheckDomainsCounter += 1;
    const int gen = ++generation_;
    std::weak_ptr<bool> alive = alive_;
    platform::runtime().web().get(address, [this, alive, gen](std::optional<std::string> content) {
        if (alive.expired() || gen != generation_) return;
        onReport(content.has_value());
    });
}

void ClassGeneral::onReport(bool answered) {
    if (answered) {
        GV::IsConnected = true;
        InternetCheckDomainsCounter = 0;
    } else {
        GV::IsConnected = false;
        if (InternetCheckDomainsCounter >= static_cast<double>(InternetCheckDomains.size())) {
            NetworkChangeTimer = platform::runtime().loop().delay(30000, [this] { StartTest(); });
        } else {
            StartTest();
        }
    }
    SendOnStage(CustomEvent::CHANGE_CONNECTION);
}
