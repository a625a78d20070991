#include "promotion/ScreensList.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <glib.h>

#include "platform/storage/Storage.h"
#include "promotion/GlobalAff.h"

namespace {

std::vector<std::string> splitAt(const std::string& text, const std::string& sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const auto pos = text.find(sep, start);
        parts.push_back(text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) break;
        start = pos + sep.size();
    }
    return parts;
}

// The names that the tree gives a campaign directory's own files. A media file under one of them would overwrite
// the statistics or the title, or put the completion marker in place while files are still missing; a temporary
// name is removed at the next start. Compared without case, for storage on file systems that ignore it.
bool reservedName(const std::string& name) {
    const std::array<std::string, 6> reserved = {GlobalAff::PromotionTitleFile + ".xml", GlobalAff::PromotionScreensFile + ".txt",
                                                 GlobalAff::stats_file, GlobalAff::pause_file, GlobalAff::priority_file,
                                                 GlobalAff::terminate_file};
    return platform::Storage::isTemporaryName(name) ||
           std::any_of(reserved.begin(), reserved.end(), [&](const std::string& r) { return g_ascii_strcasecmp(name.c_str(), r.c_str()) == 0; });
}

// A line break or other control character has no place in an address or a file name.
bool hasControlCharacter(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace

ScreensList ScreensList::Parse(const std::string& text, const std::vector<std::string>& filesInDirectory) {
    ScreensList list;
    list.remaining = splitAt(text, "\r\n");
    if (list.remaining.size() == 1) list.remaining = splitAt(text, "\n");
    // Each file of the directory takes away the first line that mentions it.
    for (const auto& name : filesInDirectory) {
        auto& lines = list.remaining;
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(name) != std::string::npos; });
        if (it != lines.end()) {
            lines.erase(it);
            list.foundFiles = true;
        }
    }
    std::erase_if(list.remaining, [](const std::string& l) { return l.empty(); });
    return list;
}

std::vector<ScreensList::Media> ScreensList::media() const {
    std::vector<Media> out;
    for (const auto& line : remaining) {
        if (hasControlCharacter(line)) continue;
        const auto slash = line.rfind('/');
        std::string name = slash == std::string::npos ? line : line.substr(slash + 1);
        if (platform::safeJoin("campaign", name) && !reservedName(name)) out.push_back({line, std::move(name)});
    }
    return out;
}
