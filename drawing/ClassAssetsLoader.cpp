#include "drawing/ClassAssetsLoader.h"

#include "platform/Runtime.h"
#include "startup/CustomEvent.h"
#include "startup/GlobalVarContainer.h"

ClassAssetsLoader::ClassAssetsLoader() {
    setName("AssetsLoader");
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) {
        frame_ = platform::runtime().loop().onFrame([this] {
            if (sent_) return;
            sent_ = true;
            frame_.disconnect();
            SendOnStage(CustomEvent::LOADED_ASSETS);
        });
    });
}

void ClassAssetsLoader::Destroy() {
    frame_.disconnect();
    GlobalVarContainer::CleanDisplayObject(std::static_pointer_cast<platform::Container>(shared_from_this()));
}

void ClassAssetsLoader::ToggleMusic(platform::Clip& button) {
    GlobalVarContainer::MuteMusicForce = !GlobalVarContainer::MuteMusicForce;
    button.gotoAndStop(GlobalVarContainer::MuteMusicForce ? 2 : 1);
}
