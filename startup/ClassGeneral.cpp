#include "startup/ClassGeneral.h"

#include <cmath>

#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "promotion/DecimalText.h"
#include "promotion/GlobalAff.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;

namespace {
// The largest count kept; a file holding more (or anything that is not a number) counts from 0 again, so a
// damaged file never turns into a count that cannot be written back.
constexpr double MaxCount = 1'000'000'000'000.0;

// A count file holds one number as decimal text; a missing, unreadable or damaged file counts as 0. It is read as
// a number, so "5.0" is 5; a launch count is whole, so a fraction is cut off. Spaces or a line end around the
// number (a file edited by hand) do not lose the count.
double readCount(const std::string& name) {
    auto& st = platform::runtime().storage();
    auto text = st.readText(st.inStorage(name));
    if (!text) return 0;
    const auto v = ParseDecimal(*text);
    if (!v || *v < 0 || *v > MaxCount) return 0;
    return std::trunc(*v);
}
std::string countText(double v) { return std::to_string(static_cast<long long>(v)); }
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
    if (InternetCheckDomains.empty()) return;
    NetworkChangeTimer.cancel();
    if (InternetCheckDomainsCounter >= static_cast<double>(InternetCheckDomains.size())) InternetCheckDomainsCounter = 0;
    const std::string address = InternetCheckDomains[static_cast<size_t>(InternetCheckDomainsCounter)];
    InternetCheckDomainsCounter += 1;
    // A test still in flight is replaced: its report would start a second chain of retries.
    monitor = std::make_unique<platform::NetworkMonitor>(address);
    monitor->start([this](bool answered) { onReport(answered); });
}

void ClassGeneral::onReport(bool answered) {
    monitor.reset();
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
