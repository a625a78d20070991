#pragma once
#include <string>
#include <vector>

// A campaign's screens list from the server: one relative path a line (CR LF between lines, or LF when the text has
// no CR LF). Lines that name a file already in the campaign directory, and empty lines, fall away; each remaining
// line names a media file by its last path segment.
struct ScreensList {
    struct Media {
        std::string line; // the path as the server wrote it
        std::string name; // the file it is stored as, in the campaign directory
    };
    // The lines left to fetch, in list order.
    std::vector<std::string> remaining;
    // Some file of the directory was named by a line.
    bool foundFiles = false;

    static ScreensList Parse(const std::string& text, const std::vector<std::string>& filesInDirectory);
    // The lines whose last segment is a safe file name; a line naming anything else (empty, ".", "..", a name that
    // the campaign directory keeps for its own files such as "stats.txt" or "screens.txt") or holding a control
    // character fetches nothing, so nothing from the server names a path outside the campaign directory or takes
    // the place of the campaign's own files.
    std::vector<Media> media() const;
};
