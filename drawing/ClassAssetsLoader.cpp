#include "drawing/ClassAssetsLoader.h"

#include <cmath>
#include <vector>

#include "drawing/ClassElement.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "core/Random.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;

const char* const ClassAssetsLoader::BrushOrder[kBrushCount] = {
    "blue",  "green", "red",        "heart", "flower", "yellow",     "brown",  "skin",
    "purple", "black", "blacklight", "white", "pink",   "greenlight", "orange", "bluelight"};

namespace {
constexpr const char* kGroup = "music";
constexpr int kTracks = 10;

// Which of "Music1".."Music10" could be registered; the chain passes over the others, so a missing file neither
// stops the music nor spins on it.
std::vector<bool>& registeredTracks() {
    static std::vector<bool> r(kTracks + 1, false);
    return r;
}

// The element size and sheet cell of a brush, from the brush table.
std::pair<double, double> brushSizes(const std::string& brush) {
    return {GV::BrushSize.count(brush) ? GV::BrushSize[brush] : 0.0,
            GV::BrushSpriteSize.count(brush) ? GV::BrushSpriteSize[brush] : 128.0};
}

int nextRegistered(int k) {
    const auto& r = registeredTracks();
    for (int step = 1; step <= kTracks; ++step) {
        const int n = (k - 1 + step) % kTracks + 1;
        if (r[n]) return n;
    }
    return 0;
}

// The chain needs no owner: it lives as long as the sound manager keeps its completions, for the whole run.
void playTrack(int k) {
    if (k <= 0) return;
    platform::runtime().sound().play(kGroup, "Music" + std::to_string(k), [k] { playTrack(nextRegistered(k)); });
}
} // namespace

ClassAssetsLoader::ClassAssetsLoader() {
    setName("AssetsLoader");
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event& e) {
        if (e.target == this) Start();
    });
}

ClassAssetsLoader::~ClassAssetsLoader() = default;

void ClassAssetsLoader::Start() {
    if (started_) return;
    started_ = true;
    // Every sheet is decoded at once, in parallel, off the loop thread; the brushes below then finish one per
    // frame as their sheets arrive, and the loop never stalls for a decode.
    for (const char* brush : BrushOrder) {
        const auto [size, cell] = brushSizes(brush);
        ClassElement::PrepareSheet(brush, size, cell);
    }
    frame_ = platform::runtime().loop().onFrame([this] { FRAME(); });
    preloader = platform::Clip::create("ClassTextEffect");
    preloader->setName("preloader");
    addChild(preloader);
    const double W = GV::_stageWidth, H = GV::_stageHeight;
    const double nw = preloader->naturalWidth();
    if (nw > 0) preloader->setScale(0.2 * W / nw);
    // The graphic's origin is its top-left corner: half its scaled size back from the centre centres the panel.
    preloader->setPosition(W / 2 - preloader->naturalWidth() * preloader->scaleX() / 2,
                           H / 2 - preloader->naturalHeight() * preloader->scaleY() / 2);
}

void ClassAssetsLoader::FRAME() {
    if (!CurrentMovie) {
        if (Counter < kBrushCount) {
            BrushName = BrushOrder[Counter];
            const auto [size, cell] = brushSizes(BrushName);
            CurrentMovie = std::make_shared<ClassElement>(BrushName, size, cell);
            CurrentMovie->setVisible(false);
            addChild(CurrentMovie); // being placed makes it load and cut its brush's sheet
        } else if (Counter == kBrushCount) {
            LoadSounds();
            ++Counter;
        } else {
            frame_.disconnect();
            if (onStage() && !sent_) {
                sent_ = true;
                CustomEvent done(CustomEvent::LOADED_ASSETS);
                SendOnStage(done);
            }
        }
    } else if (CurrentMovie->DoneLoading || CurrentMovie->LoadFailed()) {
        // A brush whose sheet cannot be used is passed over: waiting for it would keep the canvas away for good.
        removeChild(CurrentMovie);
        CurrentMovie->Destroy();
        CurrentMovie.reset();
        ++Counter;
        if (preloader) {
            if (auto field = preloader->child<platform::TextField>("effect")) field->setText(std::to_string(Counter));
        }
    }
}

void ClassAssetsLoader::LoadSounds() {
    std::vector<std::string> list;
    for (int i = 1; i <= kTracks; ++i) list.push_back("music" + std::to_string(i) + ".mp3");
    auto& sound = platform::runtime().sound();
    const auto assets = platform::runtime().storage().appDir() / "assets";
    auto& registered = registeredTracks();
    registered.assign(kTracks + 1, false);
    int k = 1;
    while (!list.empty()) {
        auto i = static_cast<size_t>(std::floor(static_cast<double>(list.size()) * Random::nextNumber()));
        if (i >= list.size()) i = list.size() - 1;
        registered[k] = sound.addTrack(kGroup, "Music" + std::to_string(k), assets / list[i]);
        ++k;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    playTrack(registered[1] ? 1 : nextRegistered(1));
    GV::LoadedSounds = true;
}

void ClassAssetsLoader::ToggleMusic(platform::Clip& button) {
    auto& sound = platform::runtime().sound();
    if (button.currentFrame() == 1) {
        sound.pauseGroup(kGroup);
        GV::MuteMusicForce = true;
        button.gotoAndStop(2);
    } else {
        sound.resumeGroup(kGroup);
        GV::MuteMusicForce = false;
        button.gotoAndStop(1);
    }
}

void ClassAssetsLoader::Destroy() {
    frame_.disconnect();
    if (CurrentMovie) {
        CurrentMovie->Destroy();
        CurrentMovie.reset();
    }
    preloader.reset();
    GV::CleanDisplayObject(std::static_pointer_cast<platform::Container>(shared_from_this()));
}
