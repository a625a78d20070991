// Priority order of the promotion list and the download queue: highest final priority first, a fresh random
// order among equal priorities on every reordering.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "promotion/GlobalAff.h"
#include "core/Random.h"

namespace {

// Groups keyed by priority, highest first. A NaN would break the ordering; it sorts below everything.
using Groups = std::map<double, std::vector<size_t>, std::greater<double>>;

double groupKey(double p) { return std::isnan(p) ? -std::numeric_limits<double>::infinity() : p; }

// Draws the members of each group with equal chance, group after group.
template <class Emit>
void drawGroups(Groups& groups, Emit emit) {
    for (auto& [priority, members] : groups) {
        while (!members.empty()) {
            auto k = static_cast<size_t>(std::floor(Random::nextNumber() * static_cast<double>(members.size())));
            if (k >= members.size()) k = members.size() - 1;
            emit(members[k]);
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
}

} // namespace

double GlobalAff::PriorityGetFinal(const std::string& InnerLib, double KeyPriority, double OriginalPriority, double TimesOpen) {
    const auto it = UserKeywordsEnable.find(InnerLib);
    const bool keywords = it == UserKeywordsEnable.end() || it->second;
    double f = keywords ? KeyPriority * 100 + OriginalPriority : OriginalPriority;
    if (TimesOpen > 0) f = 0; // shown before
    return f;
}

void GlobalAff::PromotionRandomizeWithPriority(const std::string& InnerLib) {
    auto& list = ToPromoteToDo[InnerLib];
    if (list.empty()) return;
    const auto& records = ToPromote[InnerLib];
    auto priorityOf = [&](const std::string& n) {
        const auto it = records.find(n);
        return it == records.end() || !it->second ? -100.0 : it->second->FinalPriority;
    };

    // In "Self" the all-apps campaign always comes last: the last number whose record has AppID "0000".
    std::optional<size_t> allApps;
    if (InnerLib == "Self") {
        for (size_t i = list.size(); i-- > 0;) {
            const auto it = records.find(list[i]);
            if (it != records.end() && it->second && it->second->AppID == AllAppsID) {
                allApps = i;
                break;
            }
        }
    }

    Groups groups;
    for (size_t i = 0; i < list.size(); ++i) groups[groupKey(priorityOf(list[i]))].push_back(i);
    std::vector<std::string> out;
    out.reserve(list.size());
    bool drewAllApps = false;
    drawGroups(groups, [&](size_t i) {
        if (allApps && i == *allApps) drewAllApps = true;
        else out.push_back(list[i]);
    });
    if (drewAllApps) out.push_back(list[*allApps]);
    list = std::move(out);
}

void GlobalAff::DownloadRandomizeWithPriority(const std::string& InnerLib) {
    auto& queue = ToDownload[InnerLib];
    Groups groups;
    for (size_t i = 0; i < queue.size(); ++i) {
        queue.FinalPriority[i] = PriorityGetFinal(InnerLib, queue.KeyPriority[i], queue.OriginalPriority[i], queue.TimesOpen[i]);
        groups[groupKey(queue.FinalPriority[i])].push_back(i);
    }
    ClassDownloaderDesc out;
    drawGroups(groups, [&](size_t i) { out.pushFrom(queue, i); });
    queue = std::move(out);
}
