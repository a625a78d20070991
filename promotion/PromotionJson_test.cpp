/*
 * Sets parts of the promotion state by hand and others through a real parse, dumps everything as
 * JSON and looks for fixed pieces of text in it. Members outside these pieces may change without
 * breaking the test, but inside a piece the order and spacing count.
 */
#include <gtest/gtest.h>

#include "promotion/PromotionFixture.h"
#include "promotion/PromotionJson.h"

namespace {

using namespace promotion_testing;

class PromotionJsonTest : public PromotionFixture {};

// A script watches the downloader through `globals`: the download state is part of the dump.
TEST_F(PromotionJsonTest, GlobalAffShowsTheDownloadState) {
    GlobalAff::TimeDownloadedVersions["Self"] = 1767225600200;
    // This queue is not reordered afterwards, so the final priority of 5 is printed just as it was
    // pushed.
    GlobalAff::ToDownload["Aff"].push("0201", 5, 5, 0, 0);
    GlobalAff::ToDownloadToDoNum["Aff"] = 1;
    GlobalAff::DownloaderPendingReprioritize["AffBanner"] = true;
    GlobalAff::UserKeywordsArr = {{"kids", 3}};
    GlobalAff::AdmobInitPending = true;
    // The finished folder has to exist before the parse; it is what puts 0101 into the promotion
    // list and not into the download queue.
    completeCampaign("Self", "0101");
    parse("Self", mainXml(settings("0101")));
    const std::string json = GlobalAffJson();
    // The pieces rely on the channels being printed as Aff, AffBanner, Self. Some stop in the
    // middle of an object, which leaves the rest of it open.
    for (const char* part :
         {"\"TimeDownloadedVersions\":{\"Aff\":0,\"AffBanner\":0,\"Self\":1767225600200}",
          "\"ToDownload\":{\"Aff\":{\"ToDo\":[\"0201\"],\"FinalPriority\":[5],\"OriginalPriority\":[5],\"KeyPriority\":[0],\"TimesOpen\":[0]}",
          "\"ToDownloadToDoNum\":{\"Aff\":1,", "\"DownloaderPendingReprioritize\":{\"Aff\":false,\"AffBanner\":true,",
          "\"ToPromoteToDo\":{\"Aff\":[],\"AffBanner\":[],\"Self\":[\"0101\"]}", "\"ToPromote\":{\"Aff\":{},\"AffBanner\":{},\"Self\":{\"0101\":{\"AppID\":\"0101\"",
          "\"LatestSettings\":{\"Aff\":{},\"AffBanner\":{},\"Self\":{\"0101\":\"<Settings Num=", "\"UserKeywordsArr\":[{\"keyword\":\"kids\",\"count\":3}]",
          "\"AdmobInit\":false", "\"AdmobInitPending\":true"}) {
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    }
}

} // namespace
