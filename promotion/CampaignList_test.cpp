/*
 * Checks how a main campaigns document becomes a channel's promotion list, download queue and
 * campaign records, using campaign folders laid out on disk. A typical test writes the folders,
 * runs the parse and then reads the static per-channel maps of GlobalAff. Those maps carry over
 * from one parse to the next, and several tests depend on that by parsing twice. Deletions finish
 * in the background, so the runtime is settled before the disk is inspected. The remaining tests
 * call the pieces around the parse directly: record building, title reading, text unescaping and
 * the reading of the stored file.
 */
#include <gtest/gtest.h>

#include "promotion/Blowfish.h"
#include "promotion/MainCampaignsFile.h"
#include "promotion/PromotionFixture.h"

namespace {

using namespace promotion_testing;

class CampaignListTest : public PromotionFixture {
protected:
    // Indexing creates an empty entry for a channel not seen before, so a test can ask for its
    // list without a check. The reference is to live state, and the next parse changes what it
    // shows.
    const std::vector<std::string>& list(const std::string& ch) { return GlobalAff::ToPromoteToDo[ch]; }
    const std::vector<std::string>& queue(const std::string& ch) { return GlobalAff::ToDownload[ch].ToDo; }
    // Looks the number up with find, because indexing would insert a null record and spoil later
    // checks that the channel's map is empty. A number without a record gives null.
    std::shared_ptr<ClassCampaignDesc> record(const std::string& ch, const std::string& n) {
        auto& m = GlobalAff::ToPromote[ch];
        auto it = m.find(n);
        return it == m.end() ? nullptr : it->second;
    }
    // A parse only asks for folders to be deleted. Until this has run, a check of the disk may
    // still see files that are on their way out.
    void settleDeletions() { rt.settle(); }
};

TEST_F(CampaignListTest, CompleteCampaignsAreListedAndIncompleteOnesQueued) {
    // The media names are given out of order and with mixed case on purpose. The record must list
    // them sorted, accept the PNG extension in capitals and leave out notes.txt.
    completeCampaign("Aff", "0001", {"b.jpg", "a.PNG", "notes.txt", "c.mp4"});
    // Title and screens mark but no media file: not complete.
    write(campaignDir("Aff", "0002") / "title.xml", "<main/>");
    write(campaignDir("Aff", "0002") / "screens.txt", "");
    write(campaignDir("Aff", "0002") / "readme.txt", "");
    // The link is escaped in two layers. The XML parser turns &amp;amp; into &amp;, and the
    // unescaping of the record then turns that into & and decodes the percent codes, so a%3Fid%3D1
    // ends as a?id=1.
    parse("Aff", mainXml(settings("0001", "Exp=\"0\" Prior=\"5\" Wid=\"0.8\" FlipT=\"2500\" DelayClose=\"4000\" TimesShowAd=\"6\" Keywords=\"kids,draw\"",
                                  "<Link Link=\"https%3A//store.example/a%3Fid%3D1&amp;amp;ref%3Dx\" SendLang=\"%26hl%3D\"/>") +
                         settings("0002") + settings("0003")));

    EXPECT_EQ(list("Aff"), std::vector<std::string>{"0001"});
    // Sorted in a copy, because the two queued campaigns have equal priority and may come in
    // either order.
    auto queued = queue("Aff");
    std::sort(queued.begin(), queued.end());
    EXPECT_EQ(queued, (std::vector<std::string>{"0002", "0003"}));
    EXPECT_TRUE(fs::is_directory(campaignDir("Aff", "0003"))) << "the directory of a campaign to download is created";
    // The parse lowers its own request flag and releases the lock when it is done. A flag left up
    // would repeat the parse, and a lock left on would keep the downloader waiting.
    EXPECT_FALSE(GlobalAff::ReParseMainXML["Aff"]);
    EXPECT_FALSE(GlobalAff::ToParseLock);
    EXPECT_EQ(GlobalAff::LatestSettings["Aff"].size(), 3u);

    auto r = record("Aff", "0001");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->LinkAddr, "https://store.example/a?id=1&ref=x");
    EXPECT_EQ(r->SendLang, "&hl=");
    const auto d = campaignDir("Aff", "0001");
    // Compared as full paths in order, since the order of this vector is the order of the
    // pictures.
    EXPECT_EQ(r->Pictures, (std::vector<std::string>{(d / "a.PNG").string(), (d / "b.jpg").string(), (d / "c.mp4").string()}));
    EXPECT_EQ(r->Title, (std::map<std::string, std::string>{{"en", "Title 0001"}}));
    EXPECT_EQ(r->MaxWidthPercent, 0.8);
    EXPECT_EQ(r->FlipTime, 2500);
    EXPECT_EQ(r->DelayClose, 4000);
    EXPECT_EQ(r->TimesShowAd, 6);
    EXPECT_EQ(r->AppID, "0101");
    EXPECT_EQ(r->Keywords, "kids,draw");
    EXPECT_EQ(r->OriginalPriority, 5);
    EXPECT_EQ(r->FinalPriority, 5);
    EXPECT_EQ(r->TimesOpen, 0);
}

TEST_F(CampaignListTest, OwnPriorityOfQueuedCampaigns) {
    // The number in p.txt replaces Prior, so 0005 gets 42 instead of 3. Text that is no number is
    // ignored, so 0006 keeps the 7 of its attribute.
    write(campaignDir("Self", "0005") / "p.txt", "42");
    write(campaignDir("Self", "0006") / "p.txt", "soon");
    // A missing Prior and an unusable one differ: no attribute reads as 0, while an empty or
    // non-numeric value gives -100 and puts the campaign last. Key points raise only the final
    // priority, so 0004 keeps 3 as original and ends at 3 + 2 * 100 = 203.
    parse("Self", mainXml(settings("0001", "Exp=\"0\"") +                               // no Prior at all
                          settings("0002", "Exp=\"0\" Prior=\"\"") +                     // empty
                          settings("0003", "Exp=\"0\" Prior=\"high\"") +                 // not a number
                          settings("0004", "Exp=\"0\" Prior=\"3\" KeyPriority=\"2\"") + // key points count 100 each
                          settings("0005", "Exp=\"0\" Prior=\"3\"") +                    // priority file wins
                          settings("0006", "Exp=\"0\" Prior=\"7\"")));                   // unreadable priority file
    const auto& q = GlobalAff::ToDownload["Self"];
    std::map<std::string, std::pair<double, double>> got; // original, final
    // The queue keeps its columns as parallel vectors, so entry i of each one belongs to the same
    // campaign. A mismatch after sorting would show up here as swapped priorities.
    for (size_t i = 0; i < q.size(); ++i) got[q.ToDo[i]] = {q.OriginalPriority[i], q.FinalPriority[i]};
    const std::map<std::string, std::pair<double, double>> want = {
        {"0001", {0, 0}}, {"0002", {-100, -100}}, {"0003", {-100, -100}}, {"0004", {3, 203}}, {"0005", {42, 42}}, {"0006", {7, 7}}};
    EXPECT_EQ(got, want);
    // Highest first; the two at -100 come in either order.
    ASSERT_EQ(q.size(), 6u);
    // The final priorities 203, 42, 7 and 0 fix the first four places.
    EXPECT_EQ(std::vector<std::string>(q.ToDo.begin(), q.ToDo.begin() + 4), (std::vector<std::string>{"0004", "0005", "0006", "0001"}));
}

TEST_F(CampaignListTest, SkippedCampaignsAndWhatHappensToTheirDirectories) {
    struct Case {
        const char* name;
        std::string channel, attrs, link;
        std::string markFile; // placed in the campaign directory before the parse
        // Tells a skip that only hides the campaign from one that also deletes its folder. Paused,
        // ended and network-bound campaigns keep their files; the other skipped ones lose them,
        // the show count included.
        bool dirStays;
    };
    const std::string link = "<Link Link=\"x\"/>";
    // Exp is an end time in milliseconds: 0 means no end, a time equal to now has already expired,
    // and a missing or empty value counts as expired too. The own app is matched anywhere within
    // AppID, so "0016,0017" is skipped in Self just as "0017" is.
    const std::vector<Case> cases = {
        {"own app in Self", "Self", "AppID=\"0017\" Exp=\"0\"", link, "", false},
        {"AppID containing own app in Self", "Self", "AppID=\"0016,0017\" Exp=\"0\"", link, "", false},
        {"no link", "Aff", "Exp=\"0\"", "", "", false},
        {"paused", "Aff", "Exp=\"0\"", link, "pause.txt", true},
        {"ended", "Aff", "Exp=\"0\"", link, "t.txt", true},
        {"expired a millisecond ago", "Aff", "Exp=\"" + std::to_string(static_cast<long long>(now()) - 1) + "\"", link, "", false},
        {"expiring now", "Aff", "Exp=\"" + std::to_string(static_cast<long long>(now())) + "\"", link, "", false},
        {"no Exp", "Aff", "", link, "", false},
        {"empty Exp", "Aff", "Exp=\"\"", link, "", false},
        {"off the mobile network", "Aff", "Exp=\"0\" Wi=\"0\"", link, "", true},
    };
    for (const auto& c : cases) {
        const auto d = campaignDir(c.channel, "0042");
        completeCampaign(c.channel, "0042");
        // This file is the probe for the deletion: whether it is still there afterwards tells if
        // the folder was cleared.
        write(d / "stats.txt", "1");
        // Listed first, so that the skip also takes it off the promotion list.
        parse(c.channel, mainXml("<Settings Num=\"0042\" AppID=\"0101\" Exp=\"0\">" + link + "</Settings>"));
        ASSERT_EQ(list(c.channel), std::vector<std::string>{"0042"}) << c.name;
        // Written only after the first parse. A mark placed earlier would keep the campaign off
        // the list from the start, and its removal from the list would go untested.
        if (!c.markFile.empty()) write(d / c.markFile, "");

        // A case that names no app gets one that is not the own app, so that the skip can only
        // come from the attribute under test. Adding it only when absent also avoids a second
        // AppID on the same element.
        const std::string app = c.attrs.find("AppID") == std::string::npos ? "AppID=\"0101\" " : "";
        parse(c.channel, mainXml("<Settings Num=\"0042\" " + app + c.attrs + ">" + c.link + "</Settings>"));
        settleDeletions();
        // A skipped campaign has to vanish from all three places. A leftover queue entry would
        // have it downloaded again, and a leftover record would remain available under its number.
        EXPECT_TRUE(list(c.channel).empty()) << c.name;
        EXPECT_FALSE(record(c.channel, "0042")) << c.name;
        EXPECT_TRUE(queue(c.channel).empty()) << c.name;
        EXPECT_EQ(fs::exists(d / "stats.txt"), c.dirStays) << c.name;
        // The cases share the number 0042, so a folder that was kept, with its mark file, would
        // make the next case fail at its first parse.
        fs::remove_all(d);
    }
}

TEST_F(CampaignListTest, OwnAppCampaignStaysInOtherChannels) {
    completeCampaign("Aff", "0007");
    // App 0017 is the one skipped in Self. The rule is bound to that channel, so the same AppID is
    // listed in Aff.
    parse("Aff", mainXml(settings("0007", "Exp=\"0\" AppID=\"0017\"")));
    EXPECT_EQ(list("Aff"), std::vector<std::string>{"0007"});
}

TEST_F(CampaignListTest, FutureExpiryAndNeverExpiringCampaignsStay) {
    completeCampaign("Aff", "0001");
    completeCampaign("Aff", "0002");
    // One millisecond past now is enough to stay, which together with the expired cases pins the
    // boundary: Exp must be greater than now. This relies on the test clock standing still between
    // building the text and parsing it.
    parse("Aff", mainXml(settings("0001", "Exp=\"0\"") + settings("0002", "Exp=\"" + std::to_string(static_cast<long long>(now()) + 1) + "\"")));
    EXPECT_EQ(list("Aff").size(), 2u);
}

TEST_F(CampaignListTest, ShowLimitRetiresTheCampaignButKeepsItsCount) {
    const auto d = campaignDir("Aff", "0009");
    completeCampaign("Aff", "0009", {"a.png", "b.gif"});
    // The count 9999999 marks a campaign as never to be shown again and lies far over the limit of
    // 3. The file has to outlive the retirement, or the count would start at zero and the campaign
    // could be downloaded and shown anew.
    write(d / "stats.txt", "9999999");
    // Only the stats.txt directly in the campaign folder is spared. One of the same name in a
    // subfolder goes with the rest, which the listing below confirms by finding a single entry.
    write(d / "sub" / "stats.txt", "3");
    parse("Aff", mainXml(settings("0009", "Exp=\"0\" TimesShowAd=\"3\"")));
    settleDeletions();
    EXPECT_TRUE(list("Aff").empty());
    EXPECT_TRUE(queue("Aff").empty());
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(d)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"stats.txt"});
    EXPECT_EQ(read(d / "stats.txt"), "9999999");
}

TEST_F(CampaignListTest, CampaignFoldersThatAreLinksNeverLeadDeletionsOutOfTheTree) {
    // Two campaign folders are links to a folder elsewhere: one is retired (its count is over the limit), the other
    // is no longer listed. Retirement and pruning take the links as links; the folder they point to keeps every file.
    const fs::path outside = storage().parent_path() / (storage().filename().string() + "-outside");
    fs::create_directories(outside / "sub");
    // Read through the link, this count is over the limit of 3 and retires 0009. The other link,
    // 0010, is not in the document and is pruned instead, so both ways of deleting are covered.
    write(outside / "stats.txt", "9999999");
    write(outside / "a.png", "picture");
    write(outside / "sub" / "b.png", "picture");
    fs::create_directories(channelDir("Aff"));
    fs::create_directory_symlink(outside, campaignDir("Aff", "0009"));
    fs::create_directory_symlink(outside, campaignDir("Aff", "0010"));
    parse("Aff", mainXml(settings("0009", "Exp=\"0\" TimesShowAd=\"3\"")));
    settleDeletions();
    EXPECT_TRUE(exists(outside / "a.png"));
    EXPECT_TRUE(exists(outside / "sub" / "b.png"));
    EXPECT_EQ(read(outside / "stats.txt"), "9999999");
    // symlink_status looks at the link itself. A plain exists would follow it to the outside
    // folder, which is still there, and could not show whether the link was removed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(campaignDir("Aff", "0010"))));
    fs::remove_all(outside);
}

TEST_F(CampaignListTest, ShownCampaignWithoutShowLimitStaysAtPriorityZero) {
    completeCampaign("Aff", "0010");
    write(campaignDir("Aff", "0010") / "stats.txt", "9999999");
    completeCampaign("Aff", "0011");
    // TimesShowAd of 0 means no limit, so even the count 9999999 does not retire 0010. Having been
    // shown, it drops from priority 50 to 0, which still places it before 0011 at -5.
    parse("Aff", mainXml(settings("0010", "Exp=\"0\" Prior=\"50\" TimesShowAd=\"0\"") + settings("0011", "Exp=\"0\" Prior=\"-5\"")));
    ASSERT_EQ(list("Aff"), (std::vector<std::string>{"0010", "0011"}));
    EXPECT_EQ(record("Aff", "0010")->FinalPriority, 0);
    EXPECT_EQ(record("Aff", "0010")->TimesOpen, 9999999);
}

TEST_F(CampaignListTest, ListedCampaignKeepsItsRecordAcrossParses) {
    completeCampaign("Aff", "0001");
    parse("Aff", mainXml(settings("0001", "Exp=\"0\" Prior=\"1\" FlipT=\"100\"")));
    auto before = record("Aff", "0001");
    parse("Aff", mainXml(settings("0001", "Exp=\"0\" Prior=\"9\" FlipT=\"900\"")));
    // Compares the pointers, not the contents: a campaign already listed is not rebuilt, so
    // whoever holds its record keeps the current one. The price is that changed settings, such as
    // FlipT 900 here, do not reach it.
    EXPECT_EQ(record("Aff", "0001"), before);
    EXPECT_EQ(before->FlipTime, 100);
}

TEST_F(CampaignListTest, EmptyDocumentEmptiesTheChannel) {
    completeCampaign("Aff", "0001");
    // A folder with nothing but a show count is not complete, so 0002 goes to the queue and the
    // test starts with both lists filled.
    write(campaignDir("Aff", "0002") / "stats.txt", "2");
    write(channelDir("Aff") / "MainCampaignsVer.txt", "4");
    parse("Aff", mainXml(settings("0001") + settings("0002")));
    ASSERT_FALSE(list("Aff").empty());
    ASSERT_FALSE(queue("Aff").empty());
    // Two ways of offering no campaign: a root without children, and one whose only child is not a
    // Settings element. Both are valid documents, so they empty the channel, unlike a malformed
    // one.
    for (const std::string& doc : {std::string("<main/>"), mainXml("<Other Num=\"0001\"/>")}) {
        // The first round deletes this folder, so it is laid out again to give the second round
        // something to delete.
        completeCampaign("Aff", "0001");
        parse("Aff", doc);
        settleDeletions();
        EXPECT_TRUE(list("Aff").empty());
        EXPECT_TRUE(GlobalAff::ToPromote["Aff"].empty());
        EXPECT_TRUE(queue("Aff").empty());
        EXPECT_FALSE(exists(campaignDir("Aff", "0001")));
        EXPECT_FALSE(exists(campaignDir("Aff", "0002")));
        EXPECT_TRUE(exists(channelDir("Aff") / "MainCampaignsVer.txt")) << "files of the channel folder stay";
    }
}

TEST_F(CampaignListTest, MalformedDocumentDropsTheStoredFilesAndKeepsTheLists) {
    completeCampaign("Aff", "0001");
    parse("Aff", mainXml(settings("0001") + settings("0002")));
    write(GlobalAff::MainFilePath(storage(), "Aff"), "stored");
    write(GlobalAff::MainVersionPath(storage(), "Aff"), "3");
    GlobalAff::RunnedLib["Aff"] = 1;
    GlobalAff::TimeDownloadedVersions["Aff"] = 99;
    // The elements are never closed, so the text does not load as XML. Campaign 0003 must not slip
    // in from the part that could be read.
    parse("Aff", "<?xml version=\"1.0\"?><main><Settings Num=\"0003\">");
    settleDeletions();
    EXPECT_FALSE(GlobalAff::ToParseLock);
    // The request stays up, so the next good document will be parsed. With both stored files gone
    // and the download time at 0, the next version check is due at once and has to fetch the list
    // anew.
    EXPECT_TRUE(GlobalAff::ReParseMainXML["Aff"]);
    EXPECT_FALSE(exists(GlobalAff::MainFilePath(storage(), "Aff")));
    EXPECT_FALSE(exists(GlobalAff::MainVersionPath(storage(), "Aff")));
    EXPECT_EQ(GlobalAff::RunnedLib["Aff"], 0);
    EXPECT_EQ(GlobalAff::TimeDownloadedVersions["Aff"], 0);
    // The lists still show the earlier document: a damaged file must not take away campaigns that
    // work.
    EXPECT_EQ(list("Aff"), std::vector<std::string>{"0001"});
    EXPECT_EQ(queue("Aff"), std::vector<std::string>{"0002"});
    EXPECT_TRUE(exists(campaignDir("Aff", "0001")));
}

TEST_F(CampaignListTest, ParseIsCarriedOutOnlyWhenRequested) {
    completeCampaign("Aff", "0001");
    // With the request flag down the parse returns without touching the lists or the latest
    // settings, even though this document would list a complete campaign.
    GlobalAff::ReParseMainXML["Aff"] = false;
    GlobalAff::ParseMainXMLFile(mainXml(settings("0001")), "Aff", storage());
    EXPECT_TRUE(list("Aff").empty());
    EXPECT_TRUE(GlobalAff::LatestSettings["Aff"].empty());
}

TEST_F(CampaignListTest, CampaignNumbersThatAreNotFolderNamesGoNowhere) {
    // Something outside the channel folder that a crafted number would reach.
    write(storage() / "PromotionNew" / "x" / "stats.txt", "1");
    write(storage() / "PromotionNew" / "Aff" / "keep" / "stats.txt", "1");
    // A campaign number becomes a folder name, so these would climb out of the channel folder,
    // name the folder itself, reach into other folders or collide with files the channel keeps for
    // itself.
    const std::vector<std::string> bad = {"../x", "", "..", ".", "/tmp", "a/b", "..\\x", "MainCampaigns.xml", "rules.xml", "key.txt",
                                          "0001/../../x"};
    std::string body;
    for (const auto& n : bad) body += "<Settings Num=\"" + n + "\" AppID=\"0101\" Exp=\"0\"><Link Link=\"x\"/></Settings>";
    // Present on disk so that a campaign numbered MainCampaigns.xml would have something to
    // damage.
    write(GlobalAff::MainFilePath(storage(), "Aff"), mainXml(body));
    // The word keep is accepted although it is not a number: what counts is that it is a plain
    // folder name. It also shows that bad entries do not stop the ones after them.
    parse("Aff", mainXml(body + settings("keep")));
    settleDeletions();
    EXPECT_EQ(queue("Aff"), std::vector<std::string>{"keep"});
    EXPECT_EQ(GlobalAff::LatestSettings["Aff"].size(), 1u);
    EXPECT_TRUE(exists(storage() / "PromotionNew" / "x" / "stats.txt"));
    EXPECT_TRUE(exists(GlobalAff::MainFilePath(storage(), "Aff")));
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(channelDir("Aff"))) entries.push_back(e.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"MainCampaigns.xml", "keep"}));
    std::vector<std::string> top;
    for (const auto& e : fs::directory_iterator(storage())) top.push_back(e.path().filename().string());
    // Nothing may have been created next to the promotion tree either.
    EXPECT_EQ(top, std::vector<std::string>{"PromotionNew"});

    // The downloader's direct call refuses the same numbers.
    pugi::xml_document doc;
    doc.load_string("<Settings Num=\"../x\"><Link Link=\"x\"/></Settings>");
    // The folder is complete, so only the number in the settings element can be the reason for the
    // refusal.
    completeCampaign("Aff", "0001");
    EXPECT_FALSE(GlobalAff::AddCampaign("Aff", campaignDir("Aff", "0001"), doc.first_child(), 0));
    EXPECT_TRUE(GlobalAff::ToPromote["Aff"].empty());
}

TEST_F(CampaignListTest, AddCampaignChoosesEachLinkWithEqualChance) {
    completeCampaign("Aff", "0001");
    pugi::xml_document doc;
    doc.load_string("<Settings Num=\"0001\"><Link Link=\"one\"/><Link Link=\"two\"/><Link Link=\"three\"/></Settings>");
    std::map<std::string, int> seen;
    // Three links over 3000 draws give about 1000 each with a standard deviation near 26. The
    // tolerance of 150 is more than five times that, so chance alone will hardly ever fail the
    // test.
    for (int i = 0; i < 3000; ++i) {
        // Adding a campaign that is already listed replaces its record with a new draw. This
        // differs from a parse, which leaves the record of a listed campaign alone.
        ASSERT_TRUE(GlobalAff::AddCampaign("Aff", campaignDir("Aff", "0001"), doc.first_child(), 2));
        ++seen[GlobalAff::ToPromote["Aff"]["0001"]->LinkAddr];
    }
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Aff"], std::vector<std::string>{"0001"}) << "one list entry per campaign";
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [link, n] : seen) EXPECT_NEAR(n, 1000, 150) << link;
    auto r = GlobalAff::ToPromote["Aff"]["0001"];
    EXPECT_EQ(r->TimesOpen, 2);
    EXPECT_EQ(r->FinalPriority, 0) << "shown before";
    // The zero comes from the missing attribute and overwrites the 3000 that a fresh record starts
    // with.
    EXPECT_EQ(r->DelayClose, 0) << "a missing number reads 0";
}

TEST_F(CampaignListTest, TitlesComeFromSupportedLanguages) {
    const auto file = storage() / "title.xml";
    // Covers the byte-order mark, a language with two titles, where the last one wins, and a
    // character reference that must become a real line break. The fr and zh-cn titles are dropped
    // as unsupported. The literal is split after \xA7 because the letter a that follows would
    // otherwise be read as part of the hex escape.
    write(file, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><main><Languages TID=\"3\">"
                "<de Name=\"Deutsch\" Font=\"f\"><Title Translation=\"Erster\"/><Title Translation=\"Malen&#10;mit Farben\"/>"
                "<CTA Translation=\"Los\"/></de>"
                "<fr Name=\"Fran\xC3\xA7" "ais\"><Title Translation=\"Dessin\"/></fr>"
                "<zh-cn><Title Translation=\"x\"/></zh-cn></Languages></main>");
    ClassCampaignDesc d;
    // A title from before shows that reading replaces the map and does not merge into it.
    d.Title = {{"old", "value"}};
    GlobalAff::GetTitlesCTAObject(file, d);
    EXPECT_EQ(d.Title, (std::map<std::string, std::string>{{"de", "Malen\nmit Farben"}}));

    for (const char* bad : {"<main><Languages><en>", "not xml at all"}) {
        write(file, bad);
        GlobalAff::GetTitlesCTAObject(file, d);
        EXPECT_TRUE(d.Title.empty());
    }
    // Filled again because the broken files above left the map empty, and the missing file could
    // then pass without clearing anything.
    d.Title = {{"en", "x"}};
    GlobalAff::GetTitlesCTAObject(storage() / "missing.xml", d);
    EXPECT_TRUE(d.Title.empty());
}

TEST_F(CampaignListTest, CompleteCampaignWithBrokenTitleFileIsStillListed) {
    completeCampaign("Aff", "0001");
    // Overwrites the good title file. Completeness asks only that the file is there, so the
    // campaign is listed, just without titles.
    write(campaignDir("Aff", "0001") / "title.xml", "<main><Languages>");
    parse("Aff", mainXml(settings("0001")));
    ASSERT_TRUE(record("Aff", "0001"));
    EXPECT_TRUE(record("Aff", "0001")->Title.empty());
}

TEST_F(CampaignListTest, ToPromoteDeleteRemovesListedCampaignsOnly) {
    completeCampaign("Aff", "0001");
    completeCampaign("Aff", "0002");
    parse("Aff", mainXml(settings("0001") + settings("0002")));
    // A record without a list entry. The list decides, so deleting 0099 finds nothing there and
    // leaves the record in place.
    GlobalAff::ToPromote["Aff"]["0099"] = std::make_shared<ClassCampaignDesc>();
    GlobalAff::ToPromoteDelete("Aff", "0001");
    GlobalAff::ToPromoteDelete("Aff", "0099"); // not in the list: nothing happens
    EXPECT_EQ(list("Aff"), std::vector<std::string>{"0002"});
    EXPECT_FALSE(record("Aff", "0001"));
    EXPECT_TRUE(record("Aff", "0099"));
}

TEST(CampaignText, HtmlUnescape) {
    // Percent codes are decoded before entities, so %26amp%3B first becomes &amp; and then &.
    // Entities need their semicolon, which keeps query parts such as &copy=1 whole. A surrogate
    // pair such as %uD83D%uDE00 joins into one character, while a lone half, a zero or a number
    // beyond Unicode becomes the replacement character. Incomplete percent codes stay as written,
    // and tags go while the text between them stays.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"https%3A%2F%2Fstore.example%2Fdetails%3Fid%3Dcom.kids.paint", "https://store.example/details?id=com.kids.paint"},
        {"https://store.example/d?id=a&amp;referrer=b", "https://store.example/d?id=a&referrer=b"},
        {"https://store.example/d?id=a%26amp%3Breferrer%3Db", "https://store.example/d?id=a&referrer=b"},
        {"https://store.example/d?id=a&referrer=b&copy=1&not=2", "https://store.example/d?id=a&referrer=b&copy=1&not=2"},
        {"&lt;b&gt; &quot;x&quot; &#65;&#x42; &eacute;", "<b> \"x\" AB \xC3\xA9"},
        {"%u00e9t%E9 %u4E2D %uD83D%uDE00", "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80"},
        {"%uD83D alone", "\xEF\xBF\xBD alone"},
        {"100% sure %zz %u12 %", "100% sure %zz %u12 %"},
        {"<b>bold</b> and <a href=\"x\">link</a><br>", "bold and link"},
        {"  spaced  ", "  spaced  "},
        {"&hl=", "&hl="},
        {"a&#x8aaaaaaa;b&#4294967295;c%26%23xD800%3Bd&#0;", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d\xEF\xBF\xBD"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(GlobalAff::htmlUnescape(in), out) << in;
}

TEST(CampaignText, GetExtension) {
    EXPECT_EQ(GlobalAff::getExtension("media/pic.one.JPG"), "JPG");
    // Without a dot the whole name comes back, not an empty text, so a file called png would pass
    // for a picture. Case is kept, and comparing without regard to it is left to the caller.
    EXPECT_EQ(GlobalAff::getExtension("noext"), "noext");
    EXPECT_EQ(GlobalAff::getExtension("trailing."), "");
}

TEST_F(CampaignListTest, ReadingRuleForTheStoredFile) {
    const std::string doc = mainXml(settings("0001"));
    struct Case {
        const char* name;
        std::string stored;
        std::optional<std::string> expect;
        bool wasProtected;
    };
    // Plain text is recognised by how it begins, and anything else is tried as protected text.
    // Decryption alone is not enough: "hello" decrypts well under the right key and is still
    // refused because it is not XML.
    const std::vector<Case> cases = {
        {"plain with byte-order mark", "\xEF\xBB\xBF" + doc, doc, false},
        {"plain root only", "<main/>", "<main/>", false},
        {"protected", *Blowfish::encrypt(doc, kTestKey), doc, true},
        {"protected but not XML", *Blowfish::encrypt("hello", kTestKey), std::nullopt, false},
        {"protected under another key", *Blowfish::encrypt(doc, "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopq"), std::nullopt, false},
        {"garbage", "{\"json\": true}", std::nullopt, false},
        {"empty", "", std::nullopt, false},
    };
    for (const auto& c : cases) {
        write(GlobalAff::MainFilePath(storage(), "Self"), c.stored);
        auto got = ReadStoredMainCampaigns(storage(), "Self");
        // Stops here on a mismatch, so that an expectation without a value is never dereferenced
        // below.
        ASSERT_EQ(got.has_value(), c.expect.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(got->text, *c.expect) << c.name;
            EXPECT_EQ(got->wasProtected, c.wasProtected) << c.name;
        }
    }
    fs::remove(GlobalAff::MainFilePath(storage(), "Self"));
    EXPECT_FALSE(ReadStoredMainCampaigns(storage(), "Self"));
}

} // namespace
