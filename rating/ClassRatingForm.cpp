#include "rating/ClassRatingForm.h"

#include <algorithm>
#include <cmath>

#include "localization/TextBoxFitting.h"
#include "parental_gate/ClassParentalGate.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;

namespace {
// The rating file's value once the user has rated or declined: the launch counter carries on from there, so the
// count never comes back below it and the prompt is never shown again.
constexpr double RatedOrDeclined = 10000;

// Each text holder, the key of its field and where it sits on the panel: over a named slot of the panel, or on
// the label side of a button (the left of a button is its picture).
struct HolderPlace {
    const char* holder;
    const char* key;
    const char* slot;
    bool onButton;
    bool multiline;
};
constexpr HolderPlace kHolders[] = {
    {"ClassRatingTextCanYouRateUs", "RateUs", "QuestionBubble", false, true},
    {"ButRatingOkGra2copy_206", "OK", "ButOk", true, true},
    {"ButRatingLaterText_200", "Later", "ButLater", true, false},
    {"ButRatingNeverGra2_203", "Never", "ButNever", true, true},
};

// Scales `holder` to fit `area` (in its parent's coordinates), keeping its proportions, and centres it there.
void fitInto(platform::Clip& holder, const platform::Rect& area) {
    const double w = holder.naturalWidth(), h = holder.naturalHeight();
    if (w <= 0 || h <= 0 || area.empty()) return;
    const double s = std::min(area.width / w, area.height / h);
    holder.setScale(s);
    holder.setPosition(area.x + (area.width - w * s) / 2, area.y + (area.height - h * s) / 2);
}
} // namespace

ClassRatingForm::ClassRatingForm() : ClassForm(CustomEvent::CLOSE_RATING) {
    setName("ClassRatingForm");
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) {
        build();
        layout();
    });
}

void ClassRatingForm::build() {
    if (built_) return;
    built_ = true;
    ClassRatingFormGraphics = platform::Clip::create("ClassRatingFormGraphics");
    ClassRatingFormGraphics->setName("ClassRatingFormGraphics");
    ClassRatingFormGraphics->gotoAndStop(1);
    addChild(ClassRatingFormGraphics);

    for (const auto& place : kHolders) {
        auto slot = ClassRatingFormGraphics->getChildByName(place.slot);
        if (!slot) continue;
        auto holder = platform::Clip::create(place.holder);
        holder->setName(place.holder);
        holder->gotoAndStop(1);
        // The words belong to the button under them: a press on them is a press on the button.
        holder->setMouseEnabled(false);
        holder->setMouseChildren(false);
        if (place.onButton) {
            auto button = std::static_pointer_cast<platform::Container>(slot);
            const platform::Rect box = slot->localBounds();
            const double pictureSide = box.height; // the round picture at the left is as wide as the button is high
            fitInto(*holder, platform::Rect{pictureSide, box.height * 0.08, box.width - pictureSide - box.height * 0.3,
                                            box.height * 0.84});
            button->addChild(holder);
        } else {
            const platform::Rect box = slot->localBounds();
            fitInto(*holder, platform::Rect{slot->x() + box.width * 0.06, slot->y() + box.height * 0.08,
                                            box.width * 0.88, box.height * 0.7});
            ClassRatingFormGraphics->addChild(holder);
        }
        if (auto field = holder->child<platform::TextField>(place.key)) {
            field->setMultiline(place.multiline);
            TextBoxFitting::ProcessTextBox(field);
        }
    }

    if (auto b = ClassRatingFormGraphics->getChildByName("ButOk"))
        connections_ += b->addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event&) { ButOk_MouseDown(); });
    if (auto b = ClassRatingFormGraphics->getChildByName("ButLater"))
        connections_ += b->addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event&) { ButLater_MouseDown(); });
    if (auto b = ClassRatingFormGraphics->getChildByName("ButNever"))
        connections_ += b->addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event&) { ButNever_MouseDown(); });
}

void ClassRatingForm::layout() {
    double W = GV::_stageWidth, H = GV::_stageHeight;
    if (W <= 0 || H <= 0) {
        W = stage()->stageWidth();
        H = stage()->stageHeight();
    }
    // The veil takes every press that misses the panel, so nothing under the prompt reacts while it is open.
    graphics().clear();
    graphics().beginFill(0xFFFFFF, 0.7);
    graphics().drawRect(0, 0, W + 4, H + 4);
    graphicsChanged();

    const double nw = ClassRatingFormGraphics->naturalWidth(), nh = ClassRatingFormGraphics->naturalHeight();
    if (nw <= 0 || nh <= 0) return;
    const double s = 0.7 * W / nw;
    ClassRatingFormGraphics->setScale(s);
    ClassRatingFormGraphics->setPosition((W - nw * s) / 2, (H - nh * s) / 2);
}

void ClassRatingForm::ButOk_MouseDown() {
    if (Closed() || (Gate && !Gate->Done())) return;
    Gate = ClassParentalGate::Ask(*this, [this] { Rated(); }, [this] { ButLater_MouseDown(); });
}

void ClassRatingForm::Rated() {
    if (Closed()) return;
    platform::runtime().device().openAddress(GV::AppAddress);
    GV::CurrentTimesOpened = RatedOrDeclined;
    writeRatingFile();
    Close();
}

void ClassRatingForm::ButLater_MouseDown() { Close(); }

void ClassRatingForm::ButNever_MouseDown() {
    if (Closed()) return;
    GV::CurrentTimesOpened = RatedOrDeclined;
    writeRatingFile();
    Close();
}

void ClassRatingForm::writeRatingFile() {
    // A failed write is not shown to the user: the prompt closes anyway and asks again on a later launch.
    auto& st = platform::runtime().storage();
    st.writeText(st.inStorage(GV::RatingFileName), std::to_string(static_cast<long long>(GV::CurrentTimesOpened)));
}

void ClassRatingForm::Back() {
    if (Gate && !Gate->Done()) return Gate->Back();
    ButLater_MouseDown();
}

void ClassRatingForm::Destroy() {
    if (Gate) Gate->Destroy();
    Gate.reset();
    ClassRatingFormGraphics.reset();
    ClassForm::Destroy();
}
