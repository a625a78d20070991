#pragma once
#include <map>
#include <string>

// Every language code the chooser knows, with the language's name in its own language as the buttons show it.
// The codes without a translation table are known (they count when device languages are read) but never offered;
// their value is the code itself.
const std::map<std::string, std::string>& LanguageNames();
