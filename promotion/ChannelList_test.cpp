/*
 * Checks when a channel's stored file is read into its list and when it is left alone, for plain,
 * protected, missing and unreadable files.
 */
#include <gtest/gtest.h>

#include "promotion/Blowfish.h"
#include "promotion/ChannelList.h"
#include "promotion/PromotionFixture.h"

namespace {

using namespace promotion_testing;

class ChannelListTest : public PromotionFixture {};

TEST_F(ChannelListTest, ParsesAStoredPlainOrProtectedFileIntoAnEmptyList) {
    for (bool protectedText : {false, true}) {
        // Both rounds use the same channel, so without a reset the second would find the list
        // filled and never read the protected file.
        GlobalAff::ResetForTests();
        GlobalAff::InitAff();
        completeCampaign("AffBanner", "0301");
        const std::string xml = "\xEF\xBB\xBF" + mainXml(settings("0301"));
        // The byte-order mark goes only into the plain form; the protected text holds the bare
        // document.
        write(GlobalAff::MainFilePath(storage(), "AffBanner"), protectedText ? *Blowfish::encrypt(mainXml(settings("0301")), kTestKey) : xml);
        write(GlobalAff::KeywordsPath(storage()), "paint-4");

        EXPECT_TRUE(ChannelList::Prepare(storage(), "AffBanner"));
        EXPECT_EQ(GlobalAff::ToPromoteToDo["AffBanner"], std::vector<std::string>{"0301"}) << protectedText;
        EXPECT_TRUE(GlobalAff::UserKeywordsLoaded);
        EXPECT_EQ(GlobalAff::UserKeywordsArr.size(), 1u);
    }
}

TEST_F(ChannelListTest, AListThatHoldsCampaignsIsNotParsedAgain) {
    completeCampaign("Aff", "0201");
    completeCampaign("Aff", "0202");
    write(GlobalAff::MainFilePath(storage(), "Aff"), mainXml(settings("0201") + settings("0202")));
    // The stored file offers both campaigns and a parse is requested, so if one ran, 0201 would
    // join the list. Its absence shows that a list with entries stops the reading.
    GlobalAff::ToPromoteToDo["Aff"] = {"0202"};
    GlobalAff::ReParseMainXML["Aff"] = true;
    EXPECT_TRUE(ChannelList::Prepare(storage(), "Aff"));
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Aff"], std::vector<std::string>{"0202"});
}

TEST_F(ChannelListTest, NoFolderNoFileOrNoDocumentLeavesTheListEmpty) {
    // No channel folder: nothing is read, not even the keyword profile.
    EXPECT_FALSE(ChannelList::Prepare(storage(), "AffBanner"));
    // The folder check comes before the keyword profile is loaded, so a channel without a folder
    // has no side effects.
    EXPECT_FALSE(GlobalAff::UserKeywordsLoaded);
    // A folder without the main file.
    completeCampaign("AffBanner", "0301");
    EXPECT_FALSE(ChannelList::Prepare(storage(), "AffBanner"));
    EXPECT_FALSE(ChannelList::MainFileExists(storage(), "AffBanner"));
    // A file that is neither plain nor protected text counts as missing; it stays in place.
    write(GlobalAff::MainFilePath(storage(), "AffBanner"), "garbage that decrypts to nothing");
    EXPECT_TRUE(ChannelList::Prepare(storage(), "AffBanner"));
    EXPECT_TRUE(GlobalAff::ToPromoteToDo["AffBanner"].empty());
    EXPECT_TRUE(exists(GlobalAff::MainFilePath(storage(), "AffBanner")));
    // The request flag is still up, so a later document will be parsed.
    EXPECT_TRUE(GlobalAff::ReParseMainXML["AffBanner"]) << "no parse ran";
}

} // namespace
