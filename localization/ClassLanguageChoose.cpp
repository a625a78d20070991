#include "localization/ClassLanguageChoose.h"

#include "platform/Runtime.h"
#include "startup/CustomEvent.h"
#include "startup/GlobalVarContainer.h"

ClassLanguageChoose::ClassLanguageChoose(bool force) {
    (void)force;
    setName("ClassLanguageChoose");
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) {
        closeTimer_ = platform::runtime().loop().delay(10, [] { SendOnStage(CustomEvent::CLOSE_LANGUAGE); });
    });
}

void ClassLanguageChoose::Destroy() {
    closeTimer_.cancel();
    GlobalVarContainer::CleanDisplayObject(std::static_pointer_cast<platform::Container>(shared_from_this()));
}
