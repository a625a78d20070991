/*
 * Both overloads end in one stage dispatch; a name is first wrapped in a CustomEvent.
 */
#include "core/CustomEvent.h"

#include "platform/Runtime.h"
#include "platform/display/Stage.h"

void SendOnStage(platform::Event& e) { platform::runtime().stage()->dispatchEvent(e); }

void SendOnStage(const std::string& type) {
    CustomEvent e(type);
    SendOnStage(e);
}
