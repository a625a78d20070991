// The country service's answer, whatever a server sends: the preloader stores an accepted answer (at most four
// characters) as the lower-cased code, the separator and that country's languages, removes the saved language so
// that the choice is offered again, and leaves everything as it was for any other answer.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/GlobalVarContainer.h"
#include "localization/CountryToLang.h"
#include "platform/display/Stage.h"
#include "platform/testing/FuzzSupport.h"
#include "startup/Preloader2.h"

using GV = GlobalVarContainer;
using platform::testing::fuzzCheck;

namespace {

// Answers the country request with the fuzzer's text; every other request fails.
class OneAnswer : public platform::WebLoader {
public:
    std::string answer;
    void get(const std::string& url, Done done) override {
        auto text = url == Preloader2::CountryAddress() ? std::optional<std::string>(answer) : std::nullopt;
        platform::runtime().loop().post([done, text] { done(text); });
    }
    void setNetworkAvailable(bool) override {}
    bool networkAvailable() const override { return true; }
};

size_t characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& rt = platform::testing::fuzzRuntime();
    auto web = std::make_unique<OneAnswer>();
    web->answer = platform::testing::fuzzText(data, size);
    const std::string answer = web->answer;
    rt.replaceWeb(std::move(web));
    GV::ResetForTests();
    GV::MainDomain = "http://country.test";
    auto& st = rt.storage();
    const auto countryFile = st.inStorage(GV::CountryFileName), langFile = st.inStorage(GV::LanguageFileName);
    st.remove(countryFile);
    st.writeText(langFile, "de,Droid Sans Fallback,true");

    auto preloader = std::make_shared<Preloader2>(Preloader2::ContentLoader{}); // the main content never loads
    rt.stage()->addChild(preloader);
    rt.stage()->resize(rt.stage()->stageWidth(), rt.stage()->stageHeight());
    rt.loop().runPosted();
    rt.stage()->removeChild(preloader);

    const auto stored = st.readText(countryFile);
    if (characters(answer) <= Preloader2::MaxCountryLength) {
        std::string code = answer;
        for (auto& c : code) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        fuzzCheck(stored && *stored == code + "|" + CountryToLang(code), "accepted answer stored otherwise");
        fuzzCheck(GV::Country == code && GV::JustGotCountry, "accepted answer not in the settings");
        fuzzCheck(!st.exists(langFile), "saved language kept after a new country");
    } else {
        fuzzCheck(!stored, "an error page stored as the country");
        fuzzCheck(!GV::JustGotCountry, "an error page taken as the country");
        fuzzCheck(st.exists(langFile), "saved language lost for an error page");
    }
    rt.replaceWeb(std::make_unique<platform::OfflineWebLoader>());
    return 0;
}
