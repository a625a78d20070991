// A campaign's screens list from a server: every file it names lies inside the campaign directory and is none of
// the campaign's own files, no line it fetches holds a control character, never a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/storage/Storage.h"
#include "promotion/FuzzRuntime.h"
#include "promotion/ScreensList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto list = ScreensList::Parse(promotion_fuzz::Text(data, size), {"title.xml", "a.png", "stats.txt"});
    for (const auto& line : list.remaining) promotion_fuzz::Check(!line.empty(), "empty line left");
    for (const auto& m : list.media()) {
        const auto joined = platform::safeJoin("campaign", m.name);
        promotion_fuzz::Check(joined && joined->parent_path() == "campaign", "media file outside the campaign directory");
        promotion_fuzz::Check(m.line.size() >= m.name.size() && m.line.compare(m.line.size() - m.name.size(), m.name.size(), m.name) == 0,
                              "file name is not the line's last segment");
        promotion_fuzz::Check(std::none_of(m.line.begin(), m.line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
                              "a line with a control character is fetched");
        std::string lower = m.name;
        for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        for (const char* own : {"title.xml", "screens.txt", "stats.txt", "pause.txt", "p.txt", "t.txt"})
            promotion_fuzz::Check(lower != own, "a media file takes the name of a campaign file");
        promotion_fuzz::Check(!platform::Storage::isTemporaryName(m.name), "a media file has a temporary name");
    }
    return 0;
}
