// The work a holder does on the app's thread when it builds a channel's list: reading the stored (protected) main
// campaigns file and parsing it into records and the download queue.
#include <benchmark/benchmark.h>

#include "platform/testing/TestRuntime.h"
#include "promotion/Blowfish.h"
#include "promotion/GlobalAff.h"
#include "promotion/MainCampaignsFile.h"
#include "core/GlobalVarContainer.h"

namespace {

const std::string kKey = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0";

// About the largest document the 65535-byte frame allows: `n` campaigns, every other one complete on disk.
std::string document(int n) {
    std::string body;
    for (int i = 0; i < n; ++i) {
        char num[16];
        std::snprintf(num, sizeof num, "%04d", i + 1);
        body += std::string("<Settings Num=\"") + num + "\" Name=\"App\" AppID=\"0101\" Keywords=\"kids,paint,music\" Prior=\"" +
                std::to_string(i % 7) + "\" Exp=\"0\" Wi=\"1\" TimesShowAd=\"5\" DelayClose=\"3000\" FlipT=\"2500\" Wid=\"1.00\">"
                "<Link Link=\"market%3A//details%3Fid%3Dcom.example.app%26referrer%3Dx\" SendLang=\"%26hl%3D\"/></Settings>";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><main>" + body + "</main>";
}

void BM_ReadProtectedMainCampaigns(benchmark::State& state) {
    const std::string stored = *Blowfish::encrypt(document(200), kKey);
    for (auto _ : state) benchmark::DoNotOptimize(MainCampaignsFromText(stored, kKey));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stored.size()));
}
BENCHMARK(BM_ReadProtectedMainCampaigns);

void BM_ParseMainCampaigns(benchmark::State& state) {
    platform::testing::TestRuntime rt;
    GlobalVarContainer::LanguagesSupported = std::map<std::string, std::string>{{"en", "1"}};
    GlobalAff::InitAff();
    const int n = static_cast<int>(state.range(0));
    const std::string doc = document(n);
    for (int i = 0; i < n; i += 2) {
        char num[16];
        std::snprintf(num, sizeof num, "%04d", i + 1);
        const auto d = GlobalAff::ChannelDir(rt.storageDir(), "Aff") / num;
        rt.storage().writeText(d / "title.xml", "<main><Languages><en><Title Translation=\"App\"/></en></Languages></main>");
        rt.storage().writeText(d / "a.png", "png");
        rt.storage().writeText(d / "screens.txt", "");
    }
    for (auto _ : state) {
        GlobalAff::ToPromoteToDo["Aff"].clear();
        GlobalAff::ToPromote["Aff"].clear();
        GlobalAff::ReParseMainXML["Aff"] = true;
        GlobalAff::ParseMainXMLFile(doc, "Aff", rt.storageDir());
    }
    rt.settle();
}
BENCHMARK(BM_ParseMainCampaigns)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
