#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

// The shell's invisible companion: counts the launches, starts the promotion state and watches whether the
// internet is reachable, keeping IsConnected up to date.
class ClassGeneral : public platform::Sprite {
public:
    ClassGeneral();
    std::string className() const override { return "ClassGeneral"; }

    std::vector<std::string> InternetCheckDomains;
    double InternetCheckDomainsCounter = -1;
    platform::TimerHandle NetworkChangeTimer;

    void StartTest();

private:
    void start();
    void countLaunch();
    void onReport(bool answered);
    platform::Connections connections_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool started_ = false;
    int generation_ = 0; // reports of a replaced test are ignored
};
