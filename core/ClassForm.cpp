/*
 * Closing hides the form before its event goes out; destroying cancels an event still waiting,
 * then drops listeners and contents.
 */
#include "core/ClassForm.h"

#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "platform/Runtime.h"

ClassForm::ClassForm(std::string closeEvent) : closeEvent_(std::move(closeEvent)) {}

void ClassForm::Close(int64_t delayMs) {
    if (closed_) return;
    // Set before the event is sent, so a handler that calls Close() again returns at the check
    // above.
    closed_ = true;
    setVisible(false);
    if (delayMs <= 0) {
        SendOnStage(closeEvent_);
        return;
    }
    closeTimer_ = platform::runtime().loop().delay(delayMs, [event = closeEvent_] { SendOnStage(event); });
}

void ClassForm::Destroy() {
    closeTimer_.cancel();
    connections_.clear();
    GlobalVarContainer::CleanDisplayObject(std::static_pointer_cast<platform::Container>(shared_from_this()));
}
