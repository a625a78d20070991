#include "startup/Entry.h"

#include "startup/GlobalVarContainer.h"
#include "startup/main.h"

std::shared_ptr<platform::DisplayObject> CreateEntry() {
    GlobalVarContainer::ApplyDeploymentSettings();
    return std::make_shared<startup::main>();
}
