#pragma once
#include <map>
#include <string>
#include <vector>

// The record of a campaign that is ready to show, built when its campaign directory is complete.
struct ClassCampaignDesc {
    std::string AppID;
    std::string Keywords;
    std::string LinkAddr;                    // the chosen store link, unescaped
    std::string SendLang;                    // query text put before the language code, unescaped
    std::map<std::string, std::string> Title; // language code -> title
    std::vector<std::string> Pictures;        // paths of the media files, in listing order
    double MaxWidthPercent = 0;
    double FlipTime = 0;    // ms
    double DelayClose = 3000; // ms
    double TimesShowAd = 3;
    double TimesOpen = 0;   // shows so far; 9999999 once marked never to show again
    double OriginalPriority = -100;
    double KeyPriority = 0;
    double FinalPriority = -100;
};
