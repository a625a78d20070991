#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/ClassForm.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

// Decides the language of the run. Placed on the stage, it restores the language saved in the language file, or
// works out the candidates (English, up to three device languages, the country's languages, a fill-up of Spanish,
// Russian, German and French), keeps those the embedded fonts can show and lets the user pick one from a column of
// buttons that name each language in its own words. It then hides itself and, 10 ms later, sends "CLOSE_LANGUAGE".
class ClassLanguageChoose : public ClassForm {
public:
    explicit ClassLanguageChoose(bool force);
    std::string className() const override { return "ClassLanguageChoose"; }

    // Loads the translations of the languages in LanguagesSupported (English always) into the settings holder.
    static void ReadLanguagesXML();
    // Reads the language file; true whenever the file exists (and can be read), whatever it holds.
    bool LoadLanguageFromFile();
    // Writes language, font and embedding flag to the language file; a failed write is ignored.
    void SaveLanguage();

    bool ForceChoose = false;
    std::string CountryContent;
    std::vector<std::string> PriorityLangCode{"en"};
    std::map<std::string, std::string> LangCodeToName;
    std::vector<std::string> emmbedFonts;
    platform::ClipPtr form;
    platform::ClipPtr FullBlock;

private:
    void Start();
    void ReadCountryFile();
    void FillLangCodeToName();
    void CollectCandidates();
    void CheckIfLangsPossible();
    void SetLang(std::string code);
    void ShowForm();
    void SetLanguage(const std::string& buttonName);
    // Hides the chooser; "CLOSE_LANGUAGE" follows 10 ms later.
    void CloseChooser();

    bool started_ = false;
};
