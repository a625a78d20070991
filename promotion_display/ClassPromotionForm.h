#pragma once
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

// Stand-in with the real component's contract: a full-screen veil that takes all input; the child named
// "Close" closes it (CLOSE_PROMOTION).
class ClassPromotionForm : public platform::Sprite {
public:
    explicit ClassPromotionForm(std::string InnerLib);
    std::string InnerLib;
    std::string className() const override { return "ClassPromotionForm"; }
    void Destroy();

private:
    void build();
    void close();
    platform::Connections connections_;
    bool closed_ = false;
};
