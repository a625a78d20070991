#pragma once
#include <memory>
#include <string>

#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"

class ClassElement;

// Loads every brush's frames behind a counter before the canvas appears, one brush per display frame, then
// starts the music in a shuffled endless chain and sends "LOADED_ASSETS".
class ClassAssetsLoader : public platform::Sprite {
public:
    ClassAssetsLoader();
    ~ClassAssetsLoader() override;
    std::string className() const override { return "ClassAssetsLoader"; }
    void Destroy();
    // Registers the ten tracks in a random order fixed for the run and starts the chain.
    void LoadSounds();
    // The music button: look 1 (on) mutes, look 2 (muted) unmutes.
    static void ToggleMusic(platform::Clip& button);

    static constexpr int kBrushCount = 16;
    static const char* const BrushOrder[kBrushCount];

    platform::ClipPtr preloader;
    std::shared_ptr<ClassElement> CurrentMovie;
    int Counter = 0;
    std::string BrushName;

private:
    void Start();
    void FRAME();

    platform::Connections connections_;
    platform::ScopedConnection frame_;
    bool started_ = false;
    bool sent_ = false;
};
