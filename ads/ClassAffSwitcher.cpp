#include "ads/ClassAffSwitcher.h"

ClassAffSwitcher::ClassAffSwitcher() { setName("Interstitial"); }

void ClassAffSwitcher::ShowAffiliate() { ++Requests; }
