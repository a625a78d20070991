#pragma once
#include <string>

// Prepares a channel's campaign list for its ad holder: when the channel's folder and its stored main campaigns
// file exist, the user's keyword profile is loaded and, while the channel's list is still empty, the file is read by
// the reading rule (plain or protected text) and parsed into the list. A file that gives no document counts as
// missing; nothing here fails loudly.
void PrepareChannelList(const std::string& InnerLib);
