// Runs every fuzz target of this folder briefly (see platform/testing/FuzzDriver.h). A target for a new parser of
// this folder (the screens list of a campaign, say) is a *_fuzz.cpp file here with a test below.
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/testing/FuzzDriver.h"
#include "promotion/Blowfish.h"
#include "promotion/GlobalAff.h"
#include "core/GlobalVarContainer.h"

extern "C" {
// C linkage carries no parameter types, so an entry whose signature differs from its declaration
// here would still link.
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

// The reset callback clears DidAffInit along with the rest of the state, so the next call of
// promotion_fuzz::Runtime() sets the key and languages and runs InitAff again.
void runTarget(platform::testing::FuzzEntry entry, std::vector<std::string> seeds, int rounds) {
    platform::testing::runFuzzTarget(entry, std::move(seeds), rounds, [] {
        GlobalVarContainer::ResetForTests();
        GlobalAff::ResetForTests();
    });
}

std::string seedFile(const fs::path& p) { return platform::testing::readFuzzSeed(p); }

fs::path seedDir() { return platform::testing::TestRuntime::appDir() / "AND_promotion"; }

// Must equal the key set in FuzzRuntime.h and used by the Decrypt target, or the encrypted seeds
// would not reach the code behind a successful decryption.
const std::string kSeedKey = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0";

std::vector<std::string> mainFiles() {
    std::vector<std::string> out;
    for (const std::string ch : {"Self", "Aff", "AffBanner"}) out.push_back(seedFile(seedDir() / ch / "MainCampaigns.xml"));
    // A hand-made file for cases beyond the three channel files: an empty keyword between commas,
    // two links in one campaign, a Num that climbs out of its folder and a Link without
    // attributes.
    out.push_back("<main><Settings Num=\"0001\" AppID=\"0101\" Exp=\"0\" Prior=\"\" Keywords=\"kids,,paint\"><Link Link=\"a\"/>"
                  "<Link Link=\"b\"/></Settings><Settings Num=\"../x\" Exp=\"0\"><Link/></Settings></main>");
    return out;
}

TEST(Fuzz, Decrypt) {
    std::vector<std::string> seeds = {"ZNau3e7hjXg="};
    // Dereferencing needs a value, which encrypt gives for texts of up to 65535 bytes, so the seed
    // files must stay within that size.
    for (const auto& m : mainFiles()) seeds.push_back(*Blowfish::encrypt(m, kSeedKey));
    runTarget(Decrypt_fuzz_entry, seeds, 3000);
}

TEST(Fuzz, HtmlUnescape) {
    // Seeds cover escapes nested in each other, a surrogate pair, a lone surrogate (%26%23xD800%3B
    // unescapes to &#xD800;), and references that are cut off or lack their semicolon.
    runTarget(HtmlUnescape_fuzz_entry,
              {"market%3A//details%3Fid%3Dcom.x%26referrer%3Dy", "a&amp;b&lt;&#65;&#x1F600;&copy", "%uD83D%uDE00%u00e9%zz",
               "<b>x</b><script>y</script><!-- z -->", "a&#x8aaaaaaa;b%26%23xD800%3B&#0"},
              4000);
}

TEST(Fuzz, MainCampaigns) {
    auto seeds = mainFiles();
    // Adds the Self file in protected form, so mutation starts from both plain and encrypted
    // input.
    seeds.push_back(*Blowfish::encrypt(seeds.front(), kSeedKey));
    runTarget(MainCampaigns_fuzz_entry, seeds, 1500);
}

TEST(Fuzz, RulesFile) {
    // ParseDecimal refuses both "1e999" and "NaN", so the second seed exercises settings that are
    // not numbers.
    runTarget(RulesFile_fuzz_entry,
              {seedFile(seedDir() / "Aff" / "rules.xml"), "<main><R AppID=\"0017\" MaxCampaigns=\"1e999\" KeySearch=\"NaN\"/></main>"}, 2000);
}

TEST(Fuzz, TitleFile) {
    runTarget(TitleFile_fuzz_entry, {seedFile(seedDir() / "Self" / "0101" / "title.xml"), seedFile(seedDir() / "Aff" / "0202" / "title.xml")},
              3000);
}

TEST(Fuzz, ScreensList) {
    // Seeds mix line endings, blank lines, dot and backslash names, a lone carriage return inside
    // a name and a control byte.
    runTarget(ScreensList_fuzz_entry, {"0105/a.png\r\n0105/b.jpg\r\n\r\n", "x/..\ny/.\n/\n\\\\a\nc.gif", "0105/deep/c d.mp4",
                                         "x/stats.txt\r\nx/SCREENS.txt\r\nx/title.xml\r\nx/a\rb.png\r\nx/a\nb.gif\r\nx/p.txt.tmp1\r\nx/\x7f.jpg"},
              3000);
}

// Beyond a plain list, the seeds hold an entry with nothing before its hyphen, one with several
// hyphens, and the non-numbers 1e999 and NaN.
TEST(Fuzz, KeywordFile) { runTarget(KeywordFile_fuzz_entry, {"game-5_kids-3", "kids_paint-2_-4_a-b-c", "x-1e999_y-NaN"}, 2000); }

} // namespace
