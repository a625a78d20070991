#pragma once
#include <string>

// The translation table: one XML document with every language of the app and all its texts. The text is the
// source file localization/Languages.xml, compiled in at build time.
class Languages {
public:
    static const std::string Language;
};
