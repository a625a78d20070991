#include "core/GlobalVarJson.h"
#include "platform/json/Json.h"
#include "promotion/PromotionJson.h"
#include "startup/Entry.h"

// The global settings and the promotion state together, as the headless `globals` command prints them.
std::string GlobalsJson() {
    return platform::json::Object().raw("GlobalVarContainer", GlobalVarContainerJson()).raw("GlobalAff", GlobalAffJson()).text();
}
