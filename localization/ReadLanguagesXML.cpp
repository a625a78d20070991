// Loading the candidate languages of the run from the translation table.
#include <pugixml.hpp>

#include "localization/ClassLanguageChoose.h"
#include "localization/Languages.h"
#include "core/GlobalVarContainer.h"

void ClassLanguageChoose::ReadLanguagesXML() {
    using GV = GlobalVarContainer;
    // English is always loaded: it stands in for every text a language lacks.
    if (!GV::LanguagesSupported) GV::LanguagesSupported.emplace();
    GV::LanguagesSupported->try_emplace("en", "1");

    pugi::xml_document doc;
    if (!doc.load_buffer(Languages::Language.data(), Languages::Language.size(), pugi::parse_default,
                         pugi::encoding_utf8)) {
        return;
    }
    for (pugi::xml_node lang : doc.child("main").child("Languages").children()) {
        if (lang.type() != pugi::node_element) continue;
        const std::string code = lang.name();
        if (!GV::LanguagesSupported->count(code)) continue;
        GV::LangCode_To_LangName[code] = lang.attribute("Name").as_string();
        std::map<std::string, std::string> texts;
        for (pugi::xml_node text : lang.children()) {
            if (text.type() != pugi::node_element) continue;
            texts[text.name()] = text.attribute("Translation").as_string();
        }
        GV::LangCode_To_TextBoxDic[code] = std::move(texts);
    }
    // The parsed document goes here: only the candidate languages stay in memory.
}
