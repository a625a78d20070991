#include "promotion_display/ClassPromotionForm.h"

#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

ClassPromotionForm::ClassPromotionForm(std::string lib) : ClassForm(CustomEvent::CLOSE_PROMOTION), InnerLib(std::move(lib)) {
    build();
    // It counts as shown once the channel's main campaigns file is found.
    auto& st = platform::runtime().storage();
    if (st.exists(st.storageDir() / "PromotionNew" / InnerLib)) GlobalVarContainer::ShowedPromotion = true;
}

void ClassPromotionForm::build() {
    setName("ClassPromotionForm");
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) {
        auto& stage = *platform::runtime().stage();
        graphics().clear();
        graphics().beginFill(0x000000, 0.6);
        graphics().drawRect(0, 0, stage.stageWidth(), stage.stageHeight());
        graphicsChanged();
        auto closeButton = std::make_shared<platform::Sprite>();
        closeButton->setName("Close");
        const double b = GlobalVarContainer::ButtonSize > 0 ? GlobalVarContainer::ButtonSize : 120;
        closeButton->graphics().beginFill(0xFF5A7A, 1);
        closeButton->graphics().drawRect(0, 0, b, b);
        closeButton->setPosition(stage.stageWidth() - 1.3 * b, 0.3 * b + GlobalVarContainer::StartYOfGame);
        addChild(closeButton);
        connections_ += closeButton->addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event&) { Close(); });
    });
}
