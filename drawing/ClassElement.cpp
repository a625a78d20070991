#include "drawing/ClassElement.h"

#include "drawing/ElementPhase.h"

#include <cmath>

#include "platform/Runtime.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "core/GlobalVarContainer.h"

std::map<std::string, std::vector<platform::PicturePtr>> ClassElement::Frames;

namespace {
constexpr int kColumns = 8;
constexpr int kCells = 32;

void setQuality(const char* q) {
    if (platform::hasRuntime() && platform::runtime().stage()) platform::runtime().stage()->setQuality(q);
}
} // namespace

ClassElement::ClassElement(std::string type, double elementWidth, double spriteWidth)
    : Type(std::move(type)), ElementWidth(elementWidth), ElementHeight(elementWidth), SpriteWidth(spriteWidth) {
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event& e) {
        if (e.target == this) Placed();
    });
}

ClassElement::~ClassElement() { stop(); }

void ClassElement::Placed() {
    // Only the first placing counts: the canvas never moves an element between parents.
    if (started_ || destroyed_) return;
    started_ = true;
    if (Frames.find(Type) == Frames.end()) LoadAssets();
    else ContinueUsualInit();
}

void ClassElement::LoadAssets() {
    auto& list = Frames[Type]; // known from now on, even if the sheet turns out unusable
    setQuality("high");
    auto& storage = platform::runtime().storage();
    // The brush name comes from our own table, but a name is still joined safely: it must stay a file of "assets".
    auto file = platform::safeJoin(storage.appDir() / "assets", Type + ".png");
    if (!file || !storage.exists(*file)) return;
    auto bytes = storage.readBytes(*file);
    if (!bytes) return;
    auto sheet = platform::Picture::decodePng(*bytes);
    if (!sheet) return;
    list = CreateAsset(*sheet, ElementWidth, SpriteWidth);
    ContinueUsualInit();
}

std::vector<platform::PicturePtr> ClassElement::CreateAsset(const platform::Picture& sheet, double elementWidth,
                                                            double spriteWidth) {
    std::vector<platform::PicturePtr> frames;
    const double c = spriteWidth;
    const int side = static_cast<int>(std::lround(elementWidth));
    if (c <= 0 || side <= 0) return frames;
    // A non-owning view of the sheet, so the renderer can draw it through the cutting transform.
    auto view = std::shared_ptr<platform::Picture>(const_cast<platform::Picture*>(&sheet), [](platform::Picture*) {});
    platform::Bitmap bitmap(view, true);
    double x = 0, y = 0;
    frames.reserve(kCells);
    for (int i = 0; i < kCells; ++i) {
        auto pic = platform::Picture::create(side, side);
        const auto m = platform::Matrix::scaling(elementWidth / c, elementWidth / c) * platform::Matrix::translation(-x, -y);
        platform::Renderer::drawInto(*pic, bitmap, m, true, true);
        frames.push_back(std::move(pic));
        x += c;
        if (x >= kColumns * c) {
            x = 0;
            y += c;
        }
    }
    return frames;
}

void ClassElement::ContinueUsualInit() {
    const auto& list = Frames[Type];
    if (list.empty()) return; // a brush without frames: the element stays empty and unfinished
    frames_ = &list; // entries of Frames are never removed or replaced
    setQuality("low");
    setMouseChildren(false);
    ElementHeight = ElementWidth * list[0]->height() / std::max(1, list[0]->width());
    CurrentFrame = 0;
    clipArray = std::make_shared<platform::Bitmap>(list[0], true);
    clipArray->setMouseEnabled(false);
    addChild(clipArray);
    // Whole pixels: an untransformed picture at a whole offset goes through the fast composite.
    clipArray->setPosition(-std::floor(list[0]->width() / 2.0), -std::floor(list[0]->height() / 2.0));
    run();
    DoneLoading = true;
}

void ClassElement::run() {
    if (!phase_ && frames_ && !frames_->empty()) phase_ = ElementPhase::Join(*this, *frames_, CurrentFrame);
}

void ClassElement::stop() {
    if (!phase_) return;
    auto phase = std::move(phase_); // the last element to leave ends the phase, after leaving
    phase->Leave(*this);
}

void ClassElement::Pause() { stop(); }

void ClassElement::Resume() {
    if (destroyed_ || !DoneLoading) return;
    run();
}

void ClassElement::Destroy() {
    destroyed_ = true;
    setVisible(false);
    stop();
    clipArray.reset();
    GlobalVarContainer::CleanDisplayObject(std::static_pointer_cast<platform::Container>(shared_from_this()));
}
