// A campaign's screens list from a server: every file it names lies inside the campaign directory, never a crash.
#include <cstddef>
#include <cstdint>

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
    }
    return 0;
}
