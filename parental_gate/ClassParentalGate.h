#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/events/EventDispatcher.h"

// A grown-up's check before the app opens anything outside itself (a store page, a web page): a dark veil over the
// screen and a card that asks for three digits, spelled out as words in the app's language, on a keypad of the ten
// digits, with a close button. Only the three right presses in order pass; a wrong press, the close button or back
// closes the gate, and the child is back where it was. A small child cannot read the words, a grown-up can.
//
// Keys act on release, and only on a release that follows a press on the same key: the press that opened the gate
// cannot answer it, and the release of the press that closed it reaches nothing beneath.
class ClassParentalGate : public platform::Sprite {
public:
    using Answer = std::function<void()>;

    // Puts a gate on top of `host` (a form that covers the stage) and returns it. `passed` runs after the three
    // right presses, `closed` when the gate closes without them; either once, after the gate has left the host.
    // With the ParentalGate setting off nothing is shown: `passed` runs at once and the result is null.
    static std::shared_ptr<ClassParentalGate> Ask(platform::Container& host, Answer passed, Answer closed = {});

    // Made by Ask(), which builds it.
    ClassParentalGate(Answer passed, Answer closed);
    std::string className() const override { return "ClassParentalGate"; }

    // The digits asked for, drawn from the app's random generator when the gate is made.
    const std::array<int, 3>& Digits() const { return digits_; }
    // The spelled-out words shown.
    const std::string& Words() const { return words_; }
    // Right presses so far.
    int Answered() const { return answered_; }
    bool Done() const { return done_; }

    // The back button: closes the gate as its close button does.
    void Back() { finish(false); }
    // Ends the gate without an answer: neither callback runs (its host is going away).
    void Destroy();

    platform::ClipPtr Graphics;

private:
    void build();
    void layout();
    void showWords();
    void keyReleased(int digit);
    void finish(bool passed);

    std::array<int, 3> digits_{};
    std::string words_;
    bool wordsEnglish_ = false;
    int answered_ = 0;
    int pressedKey_ = -1; // the key that took the current press, -1 for none; 10 for the close button
    bool done_ = false;
    Answer passed_, closed_;
    std::array<platform::ClipPtr, 3> stars_;
    platform::Connections connections_;
};
