// Runs every fuzz target of this folder briefly on deterministic inputs: the seed documents, mutations of them,
// and plain random bytes. A target aborts on a broken invariant, so a fault fails the test.
#include <cstdint>
#include <fstream>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "platform/testing/TestRuntime.h"
#include "promotion/Blowfish.h"
#include "promotion/GlobalAff.h"
#include "core/GlobalVarContainer.h"

extern "C" {
int Decrypt_fuzz_entry(const uint8_t*, size_t);
int HtmlUnescape_fuzz_entry(const uint8_t*, size_t);
int MainCampaigns_fuzz_entry(const uint8_t*, size_t);
int RulesFile_fuzz_entry(const uint8_t*, size_t);
int TitleFile_fuzz_entry(const uint8_t*, size_t);
int KeywordFile_fuzz_entry(const uint8_t*, size_t);
int ScreensList_fuzz_entry(const uint8_t*, size_t);
}

namespace {

namespace fs = std::filesystem;
using Entry = int (*)(const uint8_t*, size_t);

std::string mutate(std::string s, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 8);
    const std::string tokens[] = {"<", ">", "\"", "&", "&amp;", "%", "%u", "=", "/", "..", "<Settings ", "Num=\"", "</main>",
                                  "<Link Link=\"x\"/>", "\xEF\xBB\xBF", "-", "_", ",", "\0", "9999999999999999999999"};
    for (int e = 0; e < edits; ++e) {
        const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 5) {
        case 0: // flip a byte
            if (!s.empty()) s[pos % s.size()] = static_cast<char>(rng());
            break;
        case 1: // insert a token
            s.insert(pos, tokens[rng() % std::size(tokens)]);
            break;
        case 2: // delete a run
            if (!s.empty()) s.erase(pos % s.size(), 1 + rng() % 16);
            break;
        case 3: // duplicate a run
            if (!s.empty()) {
                const size_t from = rng() % s.size();
                s.insert(pos, s.substr(from, 1 + rng() % 64));
            }
            break;
        default: // truncate
            s.resize(pos);
            break;
        }
    }
    return s;
}

// A seed document shipped with the app. A seed that is missing or empty fails the test: fuzzing from "" alone
// would still pass, and the seeds would vanish unnoticed.
std::string seedFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    if (!in.is_open()) ADD_FAILURE() << "seed file missing: " << p;
    else if (text.empty()) ADD_FAILURE() << "seed file empty: " << p;
    return text;
}

void runTarget(Entry entry, std::vector<std::string> seeds, int rounds) {
    platform::testing::TestRuntime rt;
    GlobalVarContainer::ResetForTests();
    GlobalAff::ResetForTests();
    std::mt19937 rng(20240611);
    seeds.push_back("");
    for (const auto& s : seeds) entry(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    for (int i = 0; i < rounds; ++i) {
        std::string input;
        if (i % 4 == 3) {
            input.resize(rng() % 512);
            for (auto& c : input) c = static_cast<char>(rng());
        } else {
            input = mutate(seeds[rng() % seeds.size()], rng);
        }
        entry(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
}

fs::path seedDir() { return platform::testing::TestRuntime::appDir() / "AND_promotion"; }

const std::string kKey = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0";

std::vector<std::string> mainFiles() {
    std::vector<std::string> out;
    for (const std::string ch : {"Self", "Aff", "AffBanner"}) out.push_back(seedFile(seedDir() / ch / "MainCampaigns.xml"));
    out.push_back("<main><Settings Num=\"0001\" AppID=\"0101\" Exp=\"0\" Prior=\"\" Keywords=\"kids,,paint\"><Link Link=\"a\"/>"
                  "<Link Link=\"b\"/></Settings><Settings Num=\"../x\" Exp=\"0\"><Link/></Settings></main>");
    return out;
}

TEST(Fuzz, Decrypt) {
    std::vector<std::string> seeds = {"ZNau3e7hjXg="};
    for (const auto& m : mainFiles()) seeds.push_back(*Blowfish::encrypt(m, kKey));
    runTarget(Decrypt_fuzz_entry, seeds, 3000);
}

TEST(Fuzz, HtmlUnescape) {
    runTarget(HtmlUnescape_fuzz_entry,
              {"market%3A//details%3Fid%3Dcom.x%26referrer%3Dy", "a&amp;b&lt;&#65;&#x1F600;&copy", "%uD83D%uDE00%u00e9%zz",
               "<b>x</b><script>y</script><!-- z -->"},
              4000);
}

TEST(Fuzz, MainCampaigns) {
    auto seeds = mainFiles();
    seeds.push_back(*Blowfish::encrypt(seeds.front(), kKey));
    runTarget(MainCampaigns_fuzz_entry, seeds, 1500);
}

TEST(Fuzz, RulesFile) {
    runTarget(RulesFile_fuzz_entry,
              {seedFile(seedDir() / "Aff" / "rules.xml"), "<main><R AppID=\"0017\" MaxCampaigns=\"1e999\" KeySearch=\"NaN\"/></main>"}, 2000);
}

TEST(Fuzz, TitleFile) {
    runTarget(TitleFile_fuzz_entry, {seedFile(seedDir() / "Self" / "0101" / "title.xml"), seedFile(seedDir() / "Aff" / "0202" / "title.xml")},
              3000);
}

TEST(Fuzz, ScreensList) {
    runTarget(ScreensList_fuzz_entry, {"0105/a.png\r\n0105/b.jpg\r\n\r\n", "x/..\ny/.\n/\n\\\\a\nc.gif", "0105/deep/c d.mp4"}, 3000);
}

TEST(Fuzz, KeywordFile) { runTarget(KeywordFile_fuzz_entry, {"game-5_kids-3", "kids_paint-2_-4_a-b-c", "x-1e999_y-NaN"}, 2000); }

} // namespace
