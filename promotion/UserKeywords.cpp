// User keywords: what the user tapped, counted per keyword in one file for all channels, and the keyword pass that
// turns matching counts into priority points.
#include <algorithm>
#include <sstream>

#include "platform/Runtime.h"
#include "promotion/Blowfish.h"
#include "promotion/DecimalText.h"
#include "promotion/GlobalAff.h"
#include "promotion/MainCampaignsFile.h"
#include "core/GlobalVarContainer.h"

namespace fs = std::filesystem;

namespace {

// Empty parts are kept, so callers must expect them: "a,,b" gives "a", "" and "b", and an empty
// text gives one empty part.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const auto pos = s.find(sep, start);
        // When no separator is left, npos minus start still exceeds the remaining length, so the
        // last part runs to the end.
        parts.push_back(s.substr(start, pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return parts;
}

double settingOr(const GlobalAff::PerChannel<double>& m, const std::string& ch, double fallback) {
    const auto it = m.find(ch);
    return it == m.end() ? fallback : it->second;
}

} // namespace

// Expects the list sorted by falling count, since the first count below MinValue ends the search.
// With LimitSearch 4 the indexes 0 to 3 are compared. A limit of 0 and a negative MinValue switch
// these cutoffs off.
int GlobalAff::searchKey(const std::vector<UserKeyword>& arr, const std::string& search, double LimitSearch, double MinValue) {
    for (size_t i = 0; i < arr.size(); ++i) {
        if (MinValue >= 0 && arr[i].count < MinValue) return -1;
        if (arr[i].keyword == search) return static_cast<int>(i);
        if (LimitSearch > 0 && static_cast<double>(i) >= LimitSearch - 1) return -1;
    }
    return -1;
}

void GlobalAff::UserKeywordsLoad(const fs::path& StoragePath, const std::string& InnerLib) {
    if (UserKeywordsLoaded) return;
    // Set before the file is looked for, so a missing file is not tried again on later calls.
    UserKeywordsLoaded = true;
    auto& storage = platform::runtime().storage();
    const fs::path file = KeywordsPath(StoragePath);
    if (!storage.exists(file)) return;
    UserKeywords = storage.readText(file, DocumentFileCap()).value_or("");
    UserKeywordsArr.clear();
    if (UserKeywords.empty()) return;
    for (const auto& piece : split(UserKeywords, '_')) {
        const auto parts = split(piece, '-');
        // "kids-3" becomes the keyword "kids" with count 3; a piece without "-" is dropped.
        if (parts.size() >= 2) UserKeywordsArr.push_back({parts[0], DecimalOr0(parts[1])});
    }
}

void GlobalAff::UserKeywordsAddSchedule(const fs::path& StoragePath, const std::string& InnerLib, const std::string& keywords) {
    // The lambda holds copies, because the caller's strings may be gone when it runs.
    platform::runtime().loop().delay(10, [StoragePath, InnerLib, keywords] { UserKeywordsAdd(StoragePath, InnerLib, keywords); }).detach();
}

void GlobalAff::UserKeywordsAdd(const fs::path& StoragePath, const std::string& InnerLib, const std::string& keywords) {
    // Saving replaces the file: an addition before the file was read would otherwise lose the stored counts.
    UserKeywordsLoad(StoragePath, InnerLib);
    for (const auto& part : split(keywords, ',')) {
        if (part.empty()) continue;
        // Both cutoffs are off here: a keyword low in the list must be found, or it would be added
        // a second time.
        const int found = searchKey(UserKeywordsArr, part, 0, -1);
        if (found >= 0) UserKeywordsArr[static_cast<size_t>(found)].count += 1;
        else UserKeywordsArr.push_back({part, 1});
    }
    // Restores the order that searchKey relies on; keywords with equal counts keep their places.
    std::stable_sort(UserKeywordsArr.begin(), UserKeywordsArr.end(), [](const UserKeyword& a, const UserKeyword& b) { return a.count > b.count; });
    UserKeywordsSave(StoragePath, InnerLib);
    // The counts are shared by the channels, so the points of each channel have to be worked out
    // again.
    for (const auto& ch : Channels) UserKeywordsProcessMainXML(StoragePath, ch);
}

void GlobalAff::UserKeywordsSave(const fs::path& StoragePath, const std::string& InnerLib) {
    // An empty list writes nothing and leaves a stored file as it is.
    if (UserKeywordsArr.empty()) return;
    std::string text;
    for (size_t i = 0; i < UserKeywordsArr.size(); ++i) {
        if (i) text += "_";
        text += UserKeywordsArr[i].keyword + "-" + FormatDecimal(UserKeywordsArr[i].count);
    }
    platform::runtime().storage().writeText(KeywordsPath(StoragePath), text);
}

// Sums the counts of a campaign's matching keywords: with kids at 3 and paint at 2, "kids,paint"
// earns 5 points, which PriorityGetFinal weighs as 500 plus the original priority while keywords
// are enabled and the campaign is unshown.
void GlobalAff::UserKeywordsProcessMainXML(const fs::path& StoragePath, const std::string& InnerLib) {
    auto stored = ReadStoredMainCampaigns(StoragePath, InnerLib);
    if (!stored) return;
    auto doc = std::make_shared<pugi::xml_document>();
    if (!doc->load_buffer(stored->text.data(), stored->text.size(), pugi::parse_default & ~pugi::parse_wconv_attribute)) return;

    const double limit = settingOr(UserKeywordsSearchLimit, InnerLib, 4);
    const double minValue = settingOr(UserKeywordsMinValue, InnerLib, 0);
    auto& records = ToPromote[InnerLib];
    auto& queue = ToDownload[InnerLib];
    for (auto s : doc->document_element().children("Settings")) {
        const std::string n = s.attribute("Num").value();
        double points = 0;
        for (const auto& part : split(s.attribute("Keywords").value(), ',')) {
            const int found = searchKey(UserKeywordsArr, part, limit, minValue);
            if (found >= 0) points += UserKeywordsArr[static_cast<size_t>(found)].count;
        }
        auto attr = s.attribute("KeyPriority");
        if (!attr) attr = s.append_attribute("KeyPriority");
        // Without a match the attribute is emptied, which clears points left from an earlier pass.
        attr.set_value(points > 0 ? FormatDecimal(points).c_str() : "");
        if (!IsSafeCampaignNum(n)) continue;
        // The element is only a handle, so the shared document is stored with it and outlives this
        // call.
        LatestSettings[InnerLib][n] = SettingsElement{doc, s};
        if (auto it = records.find(n); it != records.end() && it->second) {
            it->second->KeyPriority = points;
            it->second->FinalPriority = PriorityGetFinal(InnerLib, points, it->second->OriginalPriority, it->second->TimesOpen);
        } else if (auto q = std::find(queue.ToDo.begin(), queue.ToDo.end(), n); q != queue.ToDo.end()) {
            // Only the key priority changes here; DownloadRandomizeWithPriority derives the final
            // one from it.
            queue.KeyPriority[static_cast<size_t>(q - queue.ToDo.begin())] = points;
        }
    }

    // A file that was already protected is not rewritten, so its new points live only in memory.
    if (!stored->wasProtected) {
        // Written only when the whole document could be protected: a failure leaves the plain file as it was.
        std::ostringstream xml;
        doc->save(xml, "", pugi::format_raw, pugi::encoding_utf8);
        if (auto enc = Blowfish::encrypt(xml.str(), GlobalVarContainer::key)) {
            platform::runtime().storage().writeText(MainFilePath(StoragePath, InnerLib), *enc);
        }
    }

    const auto en = UserKeywordsEnable.find(InnerLib);
    // A channel without an entry counts as enabled, as in PriorityGetFinal. The promotion list is
    // reordered at once, except for "Self", while the download queue only gets a flag.
    if (en == UserKeywordsEnable.end() || en->second) {
        if (InnerLib != "Self") PromotionRandomizeWithPriority(InnerLib);
        if (!queue.empty()) DownloaderPendingReprioritize[InnerLib] = true;
    }
}
