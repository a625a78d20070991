#pragma once
#include <string>

#include "platform/display/DisplayObject.h"

// Keeps one channel's campaign files up to date from the promotion server. Stand-in: on the stage it only puts
// the seed promotion folder in place (its first act), and holds back while downloads are paused.
class ClassDownloader : public platform::Sprite {
public:
    explicit ClassDownloader(std::string InnerLib);
    std::string className() const override { return "ClassDownloader"; }
    std::string InnerLib;

private:
    platform::Connections connections_;
};
