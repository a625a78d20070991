/*
 * Fills a channel's promotion list from the file already on disk, without a network request.
 */
#include "promotion/ChannelList.h"

#include "platform/Runtime.h"
#include "promotion/GlobalAff.h"
#include "promotion/MainCampaignsFile.h"

bool ChannelList::MainFileExists(const std::filesystem::path& StoragePath, const std::string& InnerLib) {
    return platform::runtime().storage().exists(GlobalAff::MainFilePath(StoragePath, InnerLib));
}

void ChannelList::ParseStoredWhenEmpty(const std::filesystem::path& StoragePath, const std::string& InnerLib) {
    if (!GlobalAff::ToPromoteToDo[InnerLib].empty()) return;
    // ParseMainXMLFile also looks at the channel's ReParseMainXML flag, so with that flag down the
    // list stays empty even though a document was read.
    if (auto doc = ReadStoredMainCampaigns(StoragePath, InnerLib)) GlobalAff::ParseMainXMLFile(doc->text, InnerLib, StoragePath);
}

bool ChannelList::Prepare(const std::filesystem::path& StoragePath, const std::string& InnerLib) {
    auto& storage = platform::runtime().storage();
    if (!storage.isDirectory(GlobalAff::ChannelDir(StoragePath, InnerLib)) || !MainFileExists(StoragePath, InnerLib)) return false;
    GlobalAff::UserKeywordsLoad(StoragePath, InnerLib);
    ParseStoredWhenEmpty(StoragePath, InnerLib);
    // Speaks for the file, not for the list: a file that yields no document still gives true.
    return true;
}

void PrepareChannelList(const std::string& InnerLib) { ChannelList::Prepare(platform::runtime().storage().storageDir(), InnerLib); }
