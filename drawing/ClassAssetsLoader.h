#pragma once
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"

// Loads every brush's frames behind a counter before the canvas appears, and starts the music.
// For now: sends "LOADED_ASSETS" on its first display frame on the stage.
class ClassAssetsLoader : public platform::Sprite {
public:
    ClassAssetsLoader();
    std::string className() const override { return "ClassAssetsLoader"; }
    void Destroy();
    // The music button: mute or unmute the music.
    static void ToggleMusic(platform::Clip& button);

private:
    platform::Connections connections_;
    platform::ScopedConnection frame_;
    bool sent_ = false;
};
