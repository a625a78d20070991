#pragma once
#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

// Decides the language of the run. Stand-in: keeps the current language and sends "CLOSE_LANGUAGE" 10 ms after it
// is placed on the stage.
class ClassLanguageChoose : public platform::Sprite {
public:
    explicit ClassLanguageChoose(bool force);
    std::string className() const override { return "ClassLanguageChoose"; }
    void Destroy();

    // Loads the translations of the languages in LanguagesSupported (English always) into the settings holder.
    static void ReadLanguagesXML();

private:
    platform::Connections connections_;
    platform::TimerHandle closeTimer_;
};
