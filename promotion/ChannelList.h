#pragma once
#include <filesystem>
#include <string>

// Preparing a channel's promotion list from its stored main campaigns file, as every holder that shows a channel
// does when it starts: the promotion form ("Self") and the banner and interstitial holders ("AffBanner", "Aff").
struct ChannelList {
    // Whether the channel's stored main campaigns file exists.
    static bool MainFileExists(const std::filesystem::path& StoragePath, const std::string& InnerLib);
    // When the channel's list is empty, reads the stored main campaigns file by the reading rule (plain, or
    // protected text) and parses it into the list; a file that gives no document counts as missing.
    static void ParseStoredWhenEmpty(const std::filesystem::path& StoragePath, const std::string& InnerLib);
    // The whole preparation: when the channel's folder and its main campaigns file exist, the user's keyword
    // profile is loaded and the list parsed if it is still empty. Returns whether the file was there.
    static bool Prepare(const std::filesystem::path& StoragePath, const std::string& InnerLib);
};

// The ad holders' preparation of their channel (ChannelList::Prepare) in the running app's storage directory.
void PrepareChannelList(const std::string& InnerLib);
