#include "promotion/GlobalAff.h"

#include <cmath>

#include "platform/Runtime.h"
#include "platform/headless/Json.h"
#include "startup/GlobalVarContainer.h"

double GlobalAff::AdHeight = 100;
bool GlobalAff::PauseDownload = false;

void GlobalAff::CalcAdHeight() {
    const double dpi = platform::runtime().device().dpi();
    const double inches = GlobalVarContainer::_stageHeight / dpi;
    double base = 32;
    if (inches > 4.5) base = 90;
    else if (inches >= 2.5) base = 50;
    AdHeight = std::round(base * (dpi / 160));
}

void GlobalAff::InitAff() {}

std::string GlobalAff::ToJson() {
    return platform::json::Object().num("AdHeight", AdHeight).flag("PauseDownload", PauseDownload).text();
}
