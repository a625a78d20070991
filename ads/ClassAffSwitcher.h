#pragma once
#include "platform/display/DisplayObject.h"

// Shows interstitial ads when its own spacing allows. Stand-in: counts the requests.
class ClassAffSwitcher : public platform::Sprite {
public:
    ClassAffSwitcher();
    std::string className() const override { return "ClassAffSwitcher"; }
    void ShowAffiliate();
    int Requests = 0;
};
