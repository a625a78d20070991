#include "drawing/ClassElement.h"

#include "drawing/ElementPhase.h"

#include <cmath>

#include "platform/Runtime.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Renderer.h"
#include "platform/loop/WorkerPool.h"
#include "platform/display/Stage.h"
#include "core/GlobalVarContainer.h"

std::map<std::string, std::vector<platform::PicturePtr>> ClassElement::Frames;

namespace {
constexpr int kColumns = 8;
constexpr int kCells = 32;

void setQuality(const char* q) {
    if (platform::hasRuntime() && platform::runtime().stage()) platform::runtime().stage()->setQuality(q);
}

// The brush's sheet in "assets" of the application directory. The brush name comes from our own table, but a name
// is still joined safely: it must stay a file of "assets".
std::optional<std::filesystem::path> sheetFile(const std::string& type) {
    auto& storage = platform::runtime().storage();
    return platform::safeJoin(storage.appDir() / "assets", type + ".png");
}

// Reads, decodes and cuts a sheet; no frames when it is missing or unusable. Touches nothing shared.
std::vector<platform::PicturePtr> framesFromSheet(const platform::Storage& storage, const std::filesystem::path& file,
                                                  double elementWidth, double spriteWidth) {
    if (!storage.exists(file)) return {};
    auto bytes = storage.readBytes(file, ClassElement::kSheetFileCap);
    if (!bytes) return {};
    auto sheet = platform::Picture::decodePng(*bytes);
    if (!sheet) return {};
    return ClassElement::CreateAsset(*sheet, elementWidth, spriteWidth);
}

// A sheet being decoded and cut on a worker for elements of one size, and the elements waiting for it.
struct Preparation {
    const platform::Runtime* runtime;
    std::filesystem::path file;
    double width, cell;
    bool done = false;
    std::vector<platform::PicturePtr> frames;
    std::vector<std::weak_ptr<platform::DisplayObject>> waiting;
};

std::map<std::string, std::shared_ptr<Preparation>>& preparations() {
    static std::map<std::string, std::shared_ptr<Preparation>> p;
    return p;
}

// The preparation an element of this brush and size can use in this run, if any.
std::shared_ptr<Preparation> preparationFor(const std::string& type, double width, double cell) {
    auto& all = preparations();
    auto it = all.find(type);
    if (it == all.end()) return nullptr;
    const auto& p = it->second;
    const auto file = sheetFile(type);
    if (p->runtime != &platform::runtime() || !file || p->file != *file) {
        all.erase(it); // made for another run
        return nullptr;
    }
    return p->width == width && p->cell == cell ? p : nullptr;
}
} // namespace

void ClassElement::PrepareSheet(const std::string& type, double elementWidth, double spriteWidth) {
    if (Frames.count(type) || preparationFor(type, elementWidth, spriteWidth)) return;
    const auto file = sheetFile(type);
    if (!file) return;
    auto prep = std::make_shared<Preparation>();
    prep->runtime = &platform::runtime();
    prep->file = *file;
    prep->width = elementWidth;
    prep->cell = spriteWidth;
    preparations()[type] = prep;
    const platform::Storage& storage = platform::runtime().storage();
    platform::runInBackground(platform::runtime().loop(), [prep, type, &storage]() -> std::function<void()> {
        auto frames = framesFromSheet(storage, prep->file, prep->width, prep->cell);
        return [prep, type, frames = std::move(frames)]() mutable {
            prep->done = true;
            prep->frames = std::move(frames);
            // An element of the brush has been placed meanwhile: the brush is known and its frames are these.
            auto known = Frames.find(type);
            if (known == Frames.end()) return;
            if (known->second.empty()) known->second = prep->frames;
            preparations().erase(type);
            for (const auto& w : prep->waiting)
                if (auto e = std::static_pointer_cast<ClassElement>(w.lock())) e->SheetReady();
        };
    });
}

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
    const auto known = Frames.find(Type);
    if (known == Frames.end()) LoadAssets();
    else if (known->second.empty() && waitForPreparedSheet()) return;
    else ContinueUsualInit();
}

bool ClassElement::waitForPreparedSheet() {
    auto prep = preparationFor(Type, ElementWidth, SpriteWidth);
    if (!prep) return false;
    if (prep->done) {
        auto& list = Frames[Type];
        if (list.empty()) list = prep->frames;
        preparations().erase(Type);
        ContinueUsualInit();
        return true;
    }
    waiting_ = true;
    prep->waiting.push_back(weak_from_this());
    return true;
}

void ClassElement::SheetReady() {
    if (!waiting_) return;
    waiting_ = false;
    if (!destroyed_) ContinueUsualInit();
}

void ClassElement::LoadAssets() {
    auto& list = Frames[Type]; // known from now on, even if the sheet turns out unusable
    setQuality("high");
    // A sheet already on its way from a worker is waited for; otherwise it is decoded here and now.
    if (waitForPreparedSheet()) return;
    const auto file = sheetFile(Type);
    if (!file) return;
    list = framesFromSheet(platform::runtime().storage(), *file, ElementWidth, SpriteWidth);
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
    CurrentFrame = StartFrame >= 0 && static_cast<size_t>(StartFrame) < list.size() ? StartFrame : 0;
    clipArray = std::make_shared<platform::Bitmap>(list[static_cast<size_t>(CurrentFrame)], true);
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
