#pragma once
#include <memory>

#include <pugixml.hpp>

// A campaign's "Settings" element from a parsed main campaigns file. The element is a handle into its document,
// so the document is shared by every element taken from it and lives as long as any of them.
struct SettingsElement {
    std::shared_ptr<const pugi::xml_document> doc;
    pugi::xml_node node;
};
