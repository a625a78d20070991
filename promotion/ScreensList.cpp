#include "promotion/ScreensList.h"

#include <algorithm>

#include "platform/storage/Storage.h"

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
        const auto slash = line.rfind('/');
        std::string name = slash == std::string::npos ? line : line.substr(slash + 1);
        if (platform::safeJoin("campaign", name)) out.push_back({line, std::move(name)});
    }
    return out;
}
