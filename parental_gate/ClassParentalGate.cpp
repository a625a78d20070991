#include "parental_gate/ClassParentalGate.h"

#include <algorithm>

#include "core/GlobalVarContainer.h"
#include "core/Random.h"
#include "localization/DigitWords.h"
#include "localization/TextBoxFitting.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

using GV = GlobalVarContainer;

namespace {

// The veil: the app's night blue, dark enough that the screen beneath reads as paused.
constexpr uint32_t kVeil = 0x0B0A24;
constexpr double kVeilAlpha = 0.86;
constexpr int kClose = 10;
// The words never shrink below this size (in the card's units) while they are still too big for their bubble.
constexpr double kSmallestWords = 12;

// Which key a press on `target` is on: 0..9, kClose, or -1 for the veil and the card around the keys.
int KeyOf(platform::EventDispatcher* target) {
    auto* obj = dynamic_cast<platform::DisplayObject*>(target);
    if (!obj) return -1;
    const std::string& n = obj->name();
    if (n == "GateClose") return kClose;
    if (n.size() == 8 && n.rfind("GateKey", 0) == 0 && n[7] >= '0' && n[7] <= '9') return n[7] - '0';
    return -1;
}

} // namespace

std::shared_ptr<ClassParentalGate> ClassParentalGate::Ask(platform::Container& host, Answer passed, Answer closed) {
    if (!GV::ParentalGate) {
        if (passed) passed();
        return nullptr;
    }
    auto gate = std::make_shared<ClassParentalGate>(std::move(passed), std::move(closed));
    gate->build();
    host.addChild(gate);
    return gate;
}

ClassParentalGate::ClassParentalGate(Answer passed, Answer closed) : passed_(std::move(passed)), closed_(std::move(closed)) {
    setName("ParentalGate");
    for (int& d : digits_) d = Random::nextMax(10);
    const std::string language = GV::Language.empty() ? "en" : GV::Language;
    const DigitWords spelled = DigitWords::Spell(digits_, language);
    words_ = spelled.text;
    wordsEnglish_ = spelled.english;
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) { layout(); });
    connections_ += addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event& e) { pressedKey_ = KeyOf(e.target); });
    connections_ += addEventListener(platform::events::MOUSE_UP, [this](platform::Event& e) {
        const int key = KeyOf(e.target);
        const bool same = key >= 0 && key == pressedKey_;
        pressedKey_ = -1;
        if (same) keyReleased(key);
    });
}

void ClassParentalGate::build() {
    if (Graphics) return;
    Graphics = platform::Clip::create("ClassParentalGateGraphics");
    Graphics->setName("ClassParentalGateGraphics");
    Graphics->gotoAndStop(1);
    addChild(Graphics);
    // The digits and the words belong to what is under them: a press on a digit is a press on its key.
    for (const auto& child : Graphics->children()) {
        if (auto field = std::dynamic_pointer_cast<platform::TextField>(child)) field->setMouseEnabled(false);
    }
    // Three answer stars in the row under the words, lit one by one as the right digits are pressed.
    const auto row = Graphics->getChildByName("GateProgress");
    for (size_t i = 0; i < stars_.size(); ++i) {
        auto star = platform::Clip::create("ClassParentalGateStar");
        star->setName("GateStar" + std::to_string(i + 1));
        star->gotoAndStop(1);
        star->setMouseEnabled(false);
        if (row && star->naturalHeight() > 0) {
            const platform::Rect box = row->getBounds(Graphics.get());
            const double side = box.height * 0.95;
            star->setScale(side / star->naturalHeight());
            const double step = box.width / static_cast<double>(stars_.size());
            star->setPosition(box.x + step * (static_cast<double>(i) + 0.5) - side / 2, box.y + (box.height - side) / 2);
        }
        Graphics->addChild(star);
        stars_[i] = star;
    }
    showWords();
}

void ClassParentalGate::showWords() {
    auto field = Graphics->child<platform::TextField>("GateWords");
    if (!field) return;
    field->setMultiline(true);
    TextBoxFitting::ProcessTextBoxManual(field, words_, false);
    // English words in a right-to-left language stay left to right.
    if (wordsEnglish_) field->setRightToLeft(false);
    // The fitting goes by the number of characters; scripts whose words run wide (or long words that do not
    // break) are brought inside the bubble by their laid-out size.
    platform::TextFormat format = field->defaultTextFormat();
    format.bold = true;
    field->setDefaultTextFormat(format);
    while (format.size > kSmallestWords &&
           (field->textHeight() > field->boxHeight() || field->textWidth() > field->boxWidth())) {
        format.size = std::max(kSmallestWords, format.size * 0.9);
        field->setDefaultTextFormat(format);
    }
}

void ClassParentalGate::layout() {
    double W = GV::_stageWidth, H = GV::_stageHeight;
    if ((W <= 0 || H <= 0) && stage()) {
        W = stage()->stageWidth();
        H = stage()->stageHeight();
    }
    // The veil covers the whole stage and takes every press beside the card, so nothing beneath reacts.
    setPosition(0, 0);
    if (auto p = parent()) {
        double ox = 0, oy = 0;
        p->globalToLocal(ox, oy);
        setPosition(ox, oy);
    }
    graphics().clear();
    graphics().beginFill(kVeil, kVeilAlpha);
    graphics().drawRect(0, 0, W + 4, H + 4);
    graphicsChanged();

    const double nw = Graphics->naturalWidth(), nh = Graphics->naturalHeight();
    if (nw <= 0 || nh <= 0) return;
    const double s = std::min(0.86 * W / nw, 0.9 * H / nh);
    Graphics->setScale(s);
    Graphics->setPosition((W - nw * s) / 2, (H - nh * s) / 2);
}

void ClassParentalGate::keyReleased(int key) {
    if (done_) return;
    if (key == kClose) return finish(false);
    if (key != digits_[static_cast<size_t>(answered_)]) return finish(false);
    stars_[static_cast<size_t>(answered_)]->gotoAndStop(2);
    if (++answered_ == static_cast<int>(digits_.size())) finish(true);
}

void ClassParentalGate::finish(bool passed) {
    if (done_) return;
    done_ = true;
    // The answer runs after the gate has left: what it opens or closes sees the screen as it was.
    auto self = std::static_pointer_cast<ClassParentalGate>(shared_from_this());
    Answer answer = passed ? std::move(passed_) : std::move(closed_);
    passed_ = closed_ = nullptr;
    connections_.clear();
    setVisible(false);
    removeFromParent();
    if (answer) answer();
}

void ClassParentalGate::Destroy() {
    done_ = true;
    passed_ = closed_ = nullptr;
    connections_.clear();
    removeFromParent();
}
