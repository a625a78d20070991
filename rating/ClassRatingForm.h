#pragma once
#include <memory>
#include <string>

#include "core/ClassForm.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

// The rating prompt: a white veil over the whole stage and a panel that asks the user to rate the app, with a rate
// button, a later button and a never button. Rating or declining stores 10000 in the rating file, so the launch
// counter never brings the prompt back; later leaves the count as it is.
class ClassRatingForm : public ClassForm {
public:
    ClassRatingForm();
    std::string className() const override { return "ClassRatingForm"; }
    void Destroy() override;

    platform::ClipPtr ClassRatingFormGraphics;

private:
    void build();
    void layout();
    void localize();
    void ButOk_MouseDown();
    void ButLater_MouseDown();
    void ButNever_MouseDown();
    void writeRatingFile();
    bool built_ = false;
};
