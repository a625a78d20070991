// A country file as a damaged or foreign storage folder may hold it: the language chooser reads the country as the
// text before the first separator, offers English first and no language twice, and reads a bounded number of
// codes however long the list.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

#include "core/GlobalVarContainer.h"
#include "localization/ClassLanguageChoose.h"
#include "platform/display/Stage.h"
#include "platform/testing/FuzzSupport.h"

using GV = GlobalVarContainer;
using platform::testing::fuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& rt = platform::testing::fuzzRuntime();
    const std::string text = platform::testing::fuzzText(data, size);
    GV::ResetForTests();
    GV::_stageWidth = 1080;
    GV::_stageHeight = 1920;
    auto& st = rt.storage();
    st.remove(st.inStorage(GV::LanguageFileName));
    st.writeText(st.inStorage(GV::CountryFileName), text);

    auto chooser = std::make_shared<ClassLanguageChoose>(false);
    rt.stage()->addChild(chooser);
    const auto& codes = chooser->PriorityLangCode;
    fuzzCheck(!codes.empty() && codes.front() == "en", "English is not first");
    fuzzCheck(std::set<std::string>(codes.begin(), codes.end()).size() == codes.size(), "a language offered twice");
    fuzzCheck(GV::Country == text.substr(0, text.find('|')), "country is not the text before the separator");
    // English, three device languages, the codes read and the fill-up.
    fuzzCheck(GV::LanguagesSupported && GV::LanguagesSupported->size() <= 1 + 3 + 256 + 4, "unbounded candidate list");
    rt.stage()->removeChild(chooser);
    chooser->Destroy();
    return 0;
}
