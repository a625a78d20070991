#include "startup/ClassLeaveCard.h"

#include <algorithm>
#include <cmath>

#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"

using GV = GlobalVarContainer;

namespace {
// Where the ring lies in the card's own coordinates: centred on the leave button (see tools/art/make_leave_card.py).
constexpr double kRingX = 204, kRingY = 524;
// The card's width as a share of the stage's, and at most this share of its height.
constexpr double kWidthShare = 0.78, kHeightShare = 0.8;
} // namespace

ClassLeaveCard::ClassLeaveCard() : ClassForm(CustomEvent::CLOSE_LEAVE) {
    setName("ClassLeaveCard");
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) {
        build();
        layout();
    });
}

void ClassLeaveCard::build() {
    if (built_) return;
    built_ = true;
    ClassLeaveCardGraphics = platform::Clip::create("ClassLeaveCard");
    ClassLeaveCardGraphics->setName("ClassLeaveCardGraphics");
    ClassLeaveCardGraphics->gotoAndStop(1);
    addChild(ClassLeaveCardGraphics);

    LeaveRing = platform::Clip::create("ClassLeaveRing");
    LeaveRing->setName("LeaveRing");
    LeaveRing->setPosition(kRingX, kRingY);
    LeaveRing->setVisible(false);
    // The ring shows the hold; the press belongs to the button beneath.
    LeaveRing->setMouseEnabled(false);
    LeaveRing->setMouseChildren(false);
    ClassLeaveCardGraphics->addChild(LeaveRing);

    using platform::events::MOUSE_DOWN;
    if (auto b = ClassLeaveCardGraphics->getChildByName("ButStay"))
        connections_ += b->addEventListener(MOUSE_DOWN, [this](platform::Event&) { ButStay_MouseDown(); });
    if (auto b = ClassLeaveCardGraphics->getChildByName("ButLeave")) {
        connections_ += b->addEventListener(MOUSE_DOWN, [this](platform::Event&) { ButLeave_MouseDown(); });
        for (const char* end : {platform::events::MOUSE_UP, platform::events::RELEASE_OUTSIDE})
            connections_ += b->addEventListener(end, [this](platform::Event&) { ButLeave_MouseUp(); });
    }
}

void ClassLeaveCard::layout() {
    double W = GV::_stageWidth, H = GV::_stageHeight;
    if (W <= 0 || H <= 0) {
        W = stage()->stageWidth();
        H = stage()->stageHeight();
    }
    // The veil dims the picture beneath, which stays in sight, and takes every press that misses the card.
    graphics().clear();
    graphics().beginFill(0x05061A, 0.72);
    graphics().drawRect(0, 0, W + 4, H + 4);
    graphicsChanged();

    const double nw = ClassLeaveCardGraphics->naturalWidth(), nh = ClassLeaveCardGraphics->naturalHeight();
    if (nw <= 0 || nh <= 0) return;
    const double s = std::min(kWidthShare * W / nw, kHeightShare * H / nh);
    ClassLeaveCardGraphics->setScale(s);
    ClassLeaveCardGraphics->setPosition(std::round((W - nw * s) / 2), std::round((H - nh * s) / 2));
}

void ClassLeaveCard::ButStay_MouseDown() {
    if (!Closed()) Close();
}

void ClassLeaveCard::ButLeave_MouseDown() {
    if (Closed() || pressed_) return;
    pressed_ = true;
    // Moves go to whatever lies under the finger; the stage hears them all.
    pressMoves_ = stage()->addEventListener(platform::events::MOUSE_MOVE, [this](platform::Event& e) {
        const auto& m = static_cast<platform::MouseEvent&>(e);
        PressMoved(m.stageX, m.stageY);
    });
    StartHold();
}

void ClassLeaveCard::ButLeave_MouseUp() {
    if (!pressed_) return;
    // Let go too early: a child's tap, so the card closes and the child goes on drawing.
    pressed_ = false;
    pressMoves_.disconnect();
    CancelHold();
    if (!Closed()) Close();
}

void ClassLeaveCard::PressMoved(double stageX, double stageY) {
    if (!pressed_ || Closed()) return;
    auto button = ClassLeaveCardGraphics ? ClassLeaveCardGraphics->getChildByName("ButLeave") : nullptr;
    // On the button is where a press there would go: the button or anything inside it.
    bool on = false;
    if (button && stage())
        for (auto p = stage()->hitTarget(stageX, stageY); p && !on; p = p->parent()) on = p == button;
    if (on && holdStart_ < 0) StartHold();
    if (!on && holdStart_ >= 0) CancelHold();
}

void ClassLeaveCard::StartHold() {
    holdStart_ = platform::runtime().clock().uptime();
    holdTimer_ = platform::runtime().loop().delay(kHoldMs, [this] { Leave(); });
    holdFrames_ = platform::runtime().loop().onFrame([this] { ShowHold(); });
    ShowHold();
}

void ClassLeaveCard::CancelHold() {
    holdStart_ = -1;
    holdTimer_.cancel();
    holdFrames_.disconnect();
    if (LeaveRing) LeaveRing->setVisible(false);
}

void ClassLeaveCard::ShowHold() {
    if (holdStart_ < 0 || !LeaveRing) return;
    const int looks = LeaveRing->totalFrames();
    const double part = std::clamp(static_cast<double>(platform::runtime().clock().uptime() - holdStart_) / kHoldMs, 0.0, 1.0);
    const int look = static_cast<int>(std::ceil(part * looks));
    LeaveRing->setVisible(look > 0);
    if (look > 0 && look != LeaveRing->currentFrame()) LeaveRing->gotoAndStop(look);
}

void ClassLeaveCard::Leave() {
    if (Closed()) return;
    holdFrames_.disconnect();
    pressMoves_.disconnect();
    LeaveRing->setVisible(true);
    LeaveRing->gotoAndStop(LeaveRing->totalFrames());
    holdStart_ = -1;
    platform::runtime().requestQuit();
}

void ClassLeaveCard::Destroy() {
    holdTimer_.cancel();
    holdFrames_.disconnect();
    pressMoves_.disconnect();
    ClassLeaveCardGraphics.reset();
    LeaveRing.reset();
    ClassForm::Destroy();
}
