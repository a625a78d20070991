#pragma once
#include <memory>
#include <string>

#include "core/ClassForm.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

class ClassParentalGate;

// The rating prompt: a white veil over the whole stage and a panel that asks the user to rate the app, with a rate
// button, a later button and a never button. Rating or declining stores 10000 in the rating file, so the launch
// counter never brings the prompt back; later leaves the count as it is. Rating asks a grown-up first (the
// ParentalGate setting): a gate that closes without the right answer counts as later.
class ClassRatingForm : public ClassForm {
public:
    ClassRatingForm();
    std::string className() const override { return "ClassRatingForm"; }
    void Destroy() override;
    // Back closes an open gate (later) or, without one, the prompt as later does.
    void Back() override;

    platform::ClipPtr ClassRatingFormGraphics;
    std::shared_ptr<ClassParentalGate> Gate;

private:
    void build();
    void layout();
    void localize();
    void ButOk_MouseDown();
    void Rated();
    void ButLater_MouseDown();
    void ButNever_MouseDown();
    void writeRatingFile();
    bool built_ = false;
};
