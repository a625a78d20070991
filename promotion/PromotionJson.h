#pragma once
#include <string>

#include "promotion/ClassCampaignDesc.h"
#include "promotion/ClassDownloaderDesc.h"

// JSON views of the promotion state, keyed by the members' names, for maintainer commands and headless runs.
std::string CampaignDescJson(const ClassCampaignDesc& d);
std::string DownloaderDescJson(const ClassDownloaderDesc& q);
// {"ToPromoteToDo": [...], "ToPromote": {number: {...}}, "ToDownload": {...}} of one channel.
std::string ChannelCampaignsJson(const std::string& InnerLib);
// {"UserKeywords": text, "UserKeywordsArr": [{"keyword": ..., "count": ...}, ...]}
std::string UserKeywordsJson();
// Every member of GlobalAff with its current value; per-channel maps as objects keyed by channel.
std::string GlobalAffJson();
