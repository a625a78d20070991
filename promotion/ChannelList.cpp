#include "promotion/ChannelList.h"

#include "platform/Runtime.h"
#include "promotion/GlobalAff.h"
#include "promotion/MainCampaignsFile.h"

void PrepareChannelList(const std::string& InnerLib) {
    auto& storage = platform::runtime().storage();
    const auto& StoragePath = storage.storageDir();
    if (!storage.isDirectory(GlobalAff::ChannelDir(StoragePath, InnerLib))) return;
    if (!storage.exists(GlobalAff::MainFilePath(StoragePath, InnerLib))) return;
    GlobalAff::UserKeywordsLoad(StoragePath, InnerLib);
    if (!GlobalAff::ToPromoteToDo[InnerLib].empty()) return;
    if (auto doc = ReadStoredMainCampaigns(StoragePath, InnerLib))
        GlobalAff::ParseMainXMLFile(doc->text, InnerLib, StoragePath);
}
