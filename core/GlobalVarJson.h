#pragma once
#include <string>

// Every member of the global settings by its name in the code, as one JSON object (headless `globals`).
std::string GlobalVarContainerJson();
