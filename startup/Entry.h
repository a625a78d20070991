#pragma once
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"

// The app's entry display object, added to the stage by the backend.
std::shared_ptr<platform::DisplayObject> CreateEntry();

// The global state as one JSON object {"GlobalVarContainer": {...}, "GlobalAff": {...}} (headless `globals`).
std::string GlobalsJson();
