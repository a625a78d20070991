// The campaign list: the parse of a channel's main campaigns file into records, the promotion list and the
// download queue, and the pruning of campaign directories the file no longer lists.
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/Runtime.h"
#include "promotion/DecimalText.h"
#include "promotion/GlobalAff.h"
#include "promotion/MainCampaignsFile.h"
#include "core/Random.h"
#include "promotion/StatsFile.h"
#include "core/GlobalVarContainer.h"

namespace fs = std::filesystem;

namespace {

bool isMediaFile(const std::string& name) {
    std::string ext = GlobalAff::getExtension(name);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "jpg" || ext == "png" || ext == "gif" || ext == "avi" || ext == "mp4" || ext == "flv";
}

// The campaign's own priority: the priority file, else "Prior", else 0 without a "Prior" at all, else -100.
double ownPriority(const fs::path& dir, const pugi::xml_node& settings) {
    auto& storage = platform::runtime().storage();
    const fs::path p = dir / GlobalAff::priority_file;
    if (storage.exists(p)) {
        // Text that does not parse as a number is passed over, and the "Prior" attribute decides
        // instead.
        if (auto v = ParseDecimal(storage.readText(p).value_or(""))) return *v;
    }
    const auto prior = settings.attribute("Prior");
    if (!prior) return 0;
    return ParseDecimal(prior.value()).value_or(-100);
}

double keyPriorityOf(const pugi::xml_node& settings) { return ParseDecimal(settings.attribute("KeyPriority").value()).value_or(0); }

bool inList(const std::vector<std::string>& list, const std::string& n) { return std::find(list.begin(), list.end(), n) != list.end(); }

} // namespace

bool GlobalAff::IsSafeCampaignNum(const std::string& num) {
    // Numbers are four digits; anything beyond letters, digits, "_" and "-" could name another file of the channel
    // folder or a path outside it.
    if (num.empty() || num.size() > 64) return false;
    // The characters are taken as unsigned because std::isalnum is undefined for negative values,
    // which bytes above 0x7F could otherwise give.
    return std::all_of(num.begin(), num.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// Without a dot the whole text comes back, so a file named just "png" counts as media; a dot at
// the end gives an empty extension.
std::string GlobalAff::getExtension(const std::string& url) {
    const auto dot = url.rfind('.');
    return dot == std::string::npos ? url : url.substr(dot + 1);
}

// The list holds the numbers in order and the map holds their records, so both lose the campaign
// together. A number that is not in the list leaves the map untouched.
void GlobalAff::ToPromoteDelete(const std::string& InnerLib, const std::string& SettingsNum) {
    auto& list = ToPromoteToDo[InnerLib];
    if (!inList(list, SettingsNum)) return;
    list.erase(std::remove(list.begin(), list.end(), SettingsNum), list.end());
    ToPromote[InnerLib].erase(SettingsNum);
}

// The titles are replaced even when the file is absent or does not parse, which leaves them empty.
// Languages outside the supported set are skipped, and all are when that set is absent; a later
// Title of the same language overwrites an earlier one.
void GlobalAff::GetTitlesCTAObject(const fs::path& filestr, ClassCampaignDesc& CampDesc) {
    std::map<std::string, std::string> titles;
    auto& storage = platform::runtime().storage();
    if (auto text = storage.readText(filestr, DocumentFileCap())) {
        pugi::xml_document doc;
        if (doc.load_buffer(text->data(), text->size(), kPromotionXmlParseFlags)) {
            const auto& supported = GlobalVarContainer::LanguagesSupported;
            for (const auto& lang : doc.document_element().child("Languages").children()) {
                if (lang.type() != pugi::node_element || !supported || !supported->count(lang.name())) continue;
                for (const auto& title : lang.children("Title")) titles[lang.name()] = title.attribute("Translation").value();
            }
        }
    }
    CampDesc.Title = std::move(titles);
}

// Makes a downloaded campaign ready to show. Each failing check returns before the list or the
// records change, so the caller can still queue the campaign for download after a false.
bool GlobalAff::AddCampaign(const std::string& InnerLib, const fs::path& PromotionInner, const pugi::xml_node& settings, double TimesOpen) {
    auto& storage = platform::runtime().storage();
    const std::string n = settings.attribute("Num").value();
    if (!IsSafeCampaignNum(n)) return false;
    const auto names = storage.list(PromotionInner);
    std::vector<std::string> media;
    for (const auto& name : names) {
        if (isMediaFile(name) && !storage.isDirectory(PromotionInner / name)) media.push_back((PromotionInner / name).string());
    }
    const bool complete = storage.exists(PromotionInner / (PromotionScreensFile + ".txt")) &&
                          storage.exists(PromotionInner / (PromotionTitleFile + ".xml")) && !media.empty();
    if (!complete) return false;
    std::vector<pugi::xml_node> links;
    for (const auto& l : settings.children("Link")) links.push_back(l);
    if (links.empty()) return false; // nothing to open: never shown

    // Kept inside the list whatever the generator gives (its values can reach the ends of [0, 1]).
    auto pick = static_cast<size_t>(std::max(0.0, std::floor(Random::nextNumber() * static_cast<double>(links.size()))));
    // With three links a generator value of 1 gives index 3, one past the end, and is pulled back
    // to 2.
    if (pick >= links.size()) pick = links.size() - 1;
    const auto& link = links[pick];
    auto rec = std::make_shared<ClassCampaignDesc>();
    // The record enters the map before it is filled; the lines below write through the same shared
    // pointer. An older record under this number is replaced.
    ToPromote[InnerLib][n] = rec;
    auto& list = ToPromoteToDo[InnerLib];
    list.erase(std::remove(list.begin(), list.end(), n), list.end()); // one entry per campaign
    list.push_back(n);

    rec->LinkAddr = htmlUnescape(link.attribute("Link").value());
    rec->SendLang = htmlUnescape(link.attribute("SendLang").value());
    rec->Pictures = std::move(media);
    GetTitlesCTAObject(PromotionInner / (PromotionTitleFile + ".xml"), *rec);
    rec->MaxWidthPercent = DecimalOr0(settings.attribute("Wid").value());
    rec->FlipTime = DecimalOr0(settings.attribute("FlipT").value());
    rec->DelayClose = DecimalOr0(settings.attribute("DelayClose").value());
    rec->TimesShowAd = DecimalOr0(settings.attribute("TimesShowAd").value());
    rec->AppID = settings.attribute("AppID").value();
    rec->Keywords = settings.attribute("Keywords").value();
    rec->OriginalPriority = ownPriority(PromotionInner, settings);
    rec->TimesOpen = TimesOpen;
    rec->KeyPriority = keyPriorityOf(settings);
    // Needs the three values set just above, so it comes last.
    rec->FinalPriority = PriorityGetFinal(InnerLib, rec->KeyPriority, rec->OriginalPriority, rec->TimesOpen);
    return true;
}

// Rebuilds a channel's download queue and latest settings from the file, but carries the promotion
// list over and prunes it at the end. It does nothing unless the channel is marked for a new
// parse.
void GlobalAff::ParseMainXMLFile(const std::string& XMLcontent, const std::string& InnerLib, const fs::path& StoragePath) {
    if (!ReParseMainXML[InnerLib]) return;
    ToParseLock = true;
    auto& storage = platform::runtime().storage();
    const fs::path channelDir = ChannelDir(StoragePath, InnerLib);

    // Shared because a pugixml node is only a handle into its document: each settings entry stored
    // below keeps the document alive with its node.
    auto doc = std::make_shared<pugi::xml_document>();
    if (!doc->load_buffer(XMLcontent.data(), XMLcontent.size(), kPromotionXmlParseFlags)) {
        // The reparse mark stays set here, so a later call tries again with new content. The
        // queue, the settings and the promotion list are still as they were.
        ToParseLock = false;
        storage.removeInBackground(MainFilePath(StoragePath, InnerLib));
        storage.removeInBackground(MainVersionPath(StoragePath, InnerLib));
        RunnedLib[InnerLib] = 0;
        TimeDownloadedVersions[InnerLib] = 0;
        return;
    }

    auto& queue = ToDownload[InnerLib];
    queue.clear();
    ToDownloadToDoNum[InnerLib] = 0;
    auto& latest = LatestSettings[InnerLib];
    latest.clear();

    // Two separate sets: a paused or retired campaign keeps its folder without a place in the
    // promotion list. What is in neither loses both after the loop.
    std::set<std::string> keepDirs, keepInList;
    const double now = static_cast<double>(platform::runtime().clock().now());
    for (const auto& s : doc->document_element().children("Settings")) {
        const std::string n = s.attribute("Num").value();
        // The number names a folder: one that could point anywhere else goes nowhere.
        if (!IsSafeCampaignNum(n)) continue;
        const fs::path d = channelDir / n;
        // Stored before the checks below, so the settings of paused, expired and retired campaigns
        // can be looked up too.
        latest[n] = SettingsElement{doc, s};
        double c = 0;

        const std::string exp = s.attribute("Exp").value();
        // The channel "Self" leaves out entries whose AppID contains this app's own. Such an entry
        // is added to neither set, so it does not hold its folder or its place in the list.
        if (InnerLib == "Self" && std::string(s.attribute("AppID").value()).find(GlobalVarContainer::AppID) != std::string::npos) continue;
        if (!s.child("Link")) continue;
        // The folder must stay, since the marker file inside it is what keeps the campaign out at
        // the next parse.
        if (storage.exists(d / pause_file) || storage.exists(d / terminate_file)) {
            keepDirs.insert(n);
            ToPromoteDelete(InnerLib, n);
            continue;
        }
        // Only the exact text "0" means no expiry. Otherwise the time must still be ahead: at
        // 1000, an "Exp" of "1000" is over and "1001" is not. The folder is not kept.
        if (exp != "0" && !(now < DecimalOr0(exp))) {
            ToPromoteDelete(InnerLib, n);
            continue;
        }
        if (std::string(s.attribute("Wi").value()) == "0") {
            keepDirs.insert(n);
            ToPromoteDelete(InnerLib, n);
            continue;
        }
        if (storage.exists(d / stats_file)) {
            c = ReadStatsCount(d);
            const double limit = DecimalOr0(s.attribute("TimesShowAd").value());
            // A limit of 0 or less means no limit; with a limit of 3, a count of 3 already retires
            // the campaign.
            if (c >= limit && limit > 0) {
                // Retired: only the count stays, so the campaign is never fetched or shown again.
                keepDirs.insert(n);
                DeleteDirectory_WithExclude(d, stats_file);
                ToPromoteDelete(InnerLib, n);
                continue;
            }
        }

        keepDirs.insert(n);
        // A campaign already in the list keeps its place, and this loop does not refill its record
        // from the new settings.
        if (inList(ToPromoteToDo[InnerLib], n)) {
            keepInList.insert(n);
            continue;
        }
        // A complete folder goes straight into the promotion list without a download. An
        // incomplete one falls through to the queue, as does a new number once its folder exists.
        if (storage.isDirectory(d)) {
            if (AddCampaign(InnerLib, d, s, c)) {
                keepInList.insert(n);
                continue;
            }
        } else {
            storage.createDirectories(d);
        }
        const double orig = ownPriority(d, s);
        const double key = keyPriorityOf(s);
        queue.push(n, PriorityGetFinal(InnerLib, key, orig, c), orig, key, c);
    }

    DownloadRandomizeWithPriority(InnerLib);
    PromotionRandomizeWithPriority(InnerLib);

    // Only directories are candidates, so plain files in the channel folder stay.
    for (const auto& name : storage.list(channelDir)) {
        const fs::path p = channelDir / name;
        if (storage.isDirectory(p) && !keepDirs.count(name)) storage.removeInBackground(p);
    }

    auto& list = ToPromoteToDo[InnerLib];
    auto& records = ToPromote[InnerLib];
    std::vector<std::string> kept;
    // Campaigns gone from the file never passed through the loop, so this is where they leave the
    // list and the records. The copy keeps the order of the rest.
    for (const auto& n : list) {
        if (keepInList.count(n)) kept.push_back(n);
        else records.erase(n);
    }
    list = std::move(kept);

    ToParseLock = false;
    // Cleared only after a full parse; further calls for this channel return at once until the
    // mark is set again.
    ReParseMainXML[InnerLib] = false;
}
