#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"
#include "platform/net/NetworkMonitor.h"

// The shell's invisible companion: counts the launches, starts the promotion state and watches whether the
// internet is reachable, keeping IsConnected up to date.
class ClassGeneral : public platform::Sprite {
public:
    ClassGeneral();
    std::string className() const override { return "ClassGeneral"; }

    std::vector<std::string> InternetCheckDomains;
    double InternetCheckDomainsCounter = -1;
    std::unique_ptr<platform::NetworkMonitor> monitor;
    platform::TimerHandle NetworkChangeTimer;

    // Tests the address at the index (also on every network change); does nothing before the watch has started.
    void StartTest();

private:
    void start();
    void countLaunch();
    void onReport(bool answered);
    platform::Connections connections_;
    bool started_ = false;
};
