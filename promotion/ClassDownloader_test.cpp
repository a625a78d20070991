// The campaign downloader on the virtual clock against a promotion server held in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/display/Stage.h"
#include "promotion/Blowfish.h"
#include "promotion/ClassDownloader.h"
#include "promotion/PromotionFixture.h"
#include "promotion/ServerAddress.h"

namespace {

using namespace promotion_testing;

const std::string kServer = "http://promo.test/apps/promotionNew";

std::string percentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The promotion server in memory. Files are keyed by their path below the server's base ("Google/Self/
// MainCampaignsVer.txt"); the title and screens scripts by script and campaign number ("Google/Self/title.php#0101").
// Every request is recorded with the virtual time it was sent; answers come on the loop after `latencyMs`, or are
// held until release() while `hold` is set.
class FakeServer : public platform::WebLoader {
public:
    struct Request {
        std::string url, key;
        int64_t at;
    };
    std::map<std::string, std::string> files;
    std::vector<Request> log;
    int64_t latencyMs = 0;
    bool hold = false;

    static std::string keyOf(const std::string& url) {
        if (url.rfind(kServer + "/", 0) != 0) return url;
        std::string rest = url.substr(kServer.size() + 1);
        const auto q = rest.find('?');
        std::string path = percentDecode(rest.substr(0, q));
        if (q != std::string::npos) {
            const std::string query = rest.substr(q + 1);
            const auto n = query.find("post_campaignNum=");
            if (n != std::string::npos) path += "#" + query.substr(n + 17);
        }
        return path;
    }

    void get(const std::string& url, Done done) override {
        auto& loop = platform::runtime().loop();
        const std::string key = keyOf(url);
        log.push_back({url, key, loop.clock().uptime()});
        std::optional<std::string> answer;
        if (auto it = files.find(key); it != files.end()) answer = it->second;
        auto deliver = [done = std::move(done), answer] { done(answer); };
        if (hold) held_.push_back(deliver);
        else if (latencyMs > 0) loop.delay(latencyMs, deliver).detach();
        else loop.post(deliver);
    }
    void release() {
        auto h = std::move(held_);
        for (auto& d : h) platform::runtime().loop().post(d);
    }
    void setNetworkAvailable(bool) override {}
    bool networkAvailable() const override { return true; }

private:
    std::vector<std::function<void()>> held_;
};

class DownloaderTest : public PromotionFixture {
protected:
    void SetUp() override {
        PromotionFixture::SetUp();
        GlobalVarContainer::ServerPath = kServer;
        GlobalVarContainer::Country = "us";
        GlobalVarContainer::Language = "en";
        GlobalVarContainer::IsConnected = true;
        auto s = std::make_unique<FakeServer>();
        server = s.get();
        rt.rt().replaceWeb(std::move(s));
        // Frames play no part here; few of them keep long runs of the clock quick.
        rt.stage().setFrameRate(1);
        // An existing promotion tree: no seed folder is copied in.
        fs::create_directories(storage() / "PromotionNew");
    }
    void TearDown() override {
        stop();
        PromotionFixture::TearDown();
    }

    std::shared_ptr<ClassDownloader> start(const std::string& ch) {
        auto d = std::make_shared<ClassDownloader>(ch);
        if (downloaders.empty()) t0 = rt.clock().uptime();
        rt.stage().addChild(d);
        downloaders.push_back(d);
        return d;
    }
    void stop() {
        for (auto& d : downloaders) rt.stage().removeChild(d);
        downloaders.clear();
    }
    // Back to a fresh start of the app on the same clock: no downloader, no tree, no server content.
    void restart() {
        stop();
        rt.settle();
        fs::remove_all(storage());
        fs::create_directories(storage() / "PromotionNew");
        GlobalAff::ResetForTests();
        GlobalAff::InitAff();
        server->files.clear();
        server->log.clear();
    }

    static std::string at(const std::string& ch, const std::string& rest) { return "Google/" + ch + "/" + rest; }
    void serveMain(const std::string& ch, const std::string& xml, const std::string& version) {
        server->files[at(ch, "MainCampaigns.php")] = xml;
        server->files[at(ch, "MainCampaignsVer.txt")] = version;
    }
    // A campaign on the server: title, screens list (by default one "n/file" line per file, CR LF between) and media.
    void serveCampaign(const std::string& ch, const std::string& n, const std::vector<std::pair<std::string, std::string>>& media,
                       std::optional<std::string> screens = std::nullopt) {
        server->files[at(ch, "title.php#" + n)] = "<main><Languages TID=\"1\"><en><Title Translation=\"App " + n + "\"/></en></Languages></main>";
        std::string list;
        for (const auto& [name, bytes] : media) {
            list += (list.empty() ? "" : "\r\n") + n + "/" + name;
            server->files[at(ch, n + "/" + name)] = bytes;
        }
        server->files[at(ch, "screens.php#" + n)] = screens.value_or(list);
    }
    void storeMain(const std::string& ch, const std::string& xml, const std::optional<std::string>& version) {
        write(GlobalAff::MainFilePath(storage(), ch), *Blowfish::encrypt(xml, kTestKey));
        if (version) write(GlobalAff::MainVersionPath(storage(), ch), *version);
    }
    std::string storedMain(const std::string& ch) {
        auto text = rt.storage().readText(GlobalAff::MainFilePath(storage(), ch));
        if (!text) return "<missing>";
        return Blowfish::decrypt(*text, kTestKey).value_or("<not protected>");
    }

    std::vector<std::string> keys(size_t from = 0) const {
        std::vector<std::string> k;
        for (size_t i = from; i < server->log.size(); ++i) k.push_back(server->log[i].key);
        return k;
    }
    // Times of the requests whose key ends with `suffix`, counted from the start of the first downloader.
    std::vector<int64_t> times(const std::string& suffix) const {
        std::vector<int64_t> t;
        for (const auto& r : server->log) {
            if (r.key.size() >= suffix.size() && r.key.compare(r.key.size() - suffix.size(), suffix.size(), suffix) == 0) t.push_back(r.at - t0);
        }
        return t;
    }
    size_t count(const std::string& suffix) const { return times(suffix).size(); }

    FakeServer* server = nullptr;
    std::vector<std::shared_ptr<ClassDownloader>> downloaders;
    int64_t t0 = 0;
};

constexpr int64_t kHour = 3600000;

TEST_F(DownloaderTest, FirstStartFetchesTheListThenTheCampaignAndLaterOnlyTheVersions) {
    serveMain("Self", mainXml(settings("0105")), "7");
    server->files["Google/version0017.txt"] = "205";
    serveCampaign("Self", "0105", {{"a.png", "PNG-A"}, {"b.jpg", std::string("JPG\0B", 5)}});
    write(storage() / "Promotion" / "old.txt", "x");
    write(storage() / "PromotionAddr" / "old.txt", "x");
    start("Self");

    rt.advance(199);
    EXPECT_TRUE(server->log.empty());
    rt.advance(1);
    EXPECT_EQ(keys(), (std::vector<std::string>{"Google/version0017.txt", "Google/Self/MainCampaignsVer.txt", "Google/Self/MainCampaigns.php",
                                                "Google/Self/title.php#0105", "Google/Self/screens.php#0105", "Google/Self/0105/a.png",
                                                "Google/Self/0105/b.jpg"}));
    EXPECT_EQ(times("b.jpg"), std::vector<int64_t>{200});
    EXPECT_EQ(server->log[2].url, kServer + "/Google/Self/MainCampaigns.php?post_country=us&post_lang=en&post_inner=Self&post_appNum=0017"
                                            "&post_keyword=game,kids,kids_paint,paint&post_version=102");
    EXPECT_EQ(server->log[3].url, kServer + "/Google/Self/title.php?post_country=us&post_lang=en&post_inner=Self&post_appNum=0017"
                                            "&post_keyword=game,kids,kids_paint,paint&post_version=102&post_campaignNum=0105");

    EXPECT_FALSE(exists(storage() / "Promotion"));
    EXPECT_FALSE(exists(storage() / "PromotionAddr"));
    EXPECT_TRUE(GlobalVarContainer::GotPromotionLib);
    EXPECT_EQ(read(storage() / "version.txt"), "205");
    EXPECT_EQ(read(GlobalAff::MainVersionPath(storage(), "Self")), "7");
    EXPECT_EQ(storedMain("Self"), mainXml(settings("0105"))) << "stored as protected text";
    const auto d = campaignDir("Self", "0105");
    EXPECT_EQ(read(d / "title.xml"), server->files[at("Self", "title.php#0105")]);
    EXPECT_EQ(read(d / "b.jpg"), std::string("JPG\0B", 5));
    EXPECT_EQ(read(d / "screens.txt"), "");
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Self"], std::vector<std::string>{"0105"});
    EXPECT_EQ(GlobalAff::ToPromote["Self"]["0105"]->Title["en"], "App 0105");
    EXPECT_TRUE(GlobalAff::ToDownload["Self"].empty());
    EXPECT_EQ(read(storage() / "Got_Updates.txt"), std::string("\0\x01\x30", 3));
    EXPECT_EQ(GlobalAff::RunnedLib["Self"], 0);

    // The next version check comes after RefreshMainXML; with nothing new it is all that is asked.
    const size_t before = server->log.size();
    rt.advance(12 * kHour - 1);
    EXPECT_EQ(server->log.size(), before);
    rt.advance(1);
    EXPECT_EQ(keys(before), (std::vector<std::string>{"Google/version0017.txt", "Google/Self/MainCampaignsVer.txt"}));
    rt.advance(12 * kHour);
    EXPECT_EQ(keys(before).size(), 4u);
    EXPECT_EQ(times("Self/MainCampaignsVer.txt"), (std::vector<int64_t>{200, 12 * kHour + 200, 24 * kHour + 200}));
}

TEST_F(DownloaderTest, OnlyStructuralCharactersOfAValueAreEncoded) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"us", "us"},           {"game,kids,kids_paint", "game,kids,kids_paint"}, {"a&b=c", "a%26b=c"}, {"a#b", "a%23b"},
        {"100%", "100%25"},     {"a+b c", "a%2Bb%20c"},  {"x\r\ny\x7F", "x%0D%0Ay%7F"},  {"gr\xC3\xBC\xC3\x9F", "gr%C3%BC%C3%9F"},
        {"a?b/c:d;e", "a?b/c:d;e"}};
    for (const auto& [value, sent] : values) EXPECT_EQ(server_address::QueryValue(value), sent) << value;
    EXPECT_EQ(server_address::PathLine("0101/a b?.png"), "0101/a%20b%3F.png");

    GlobalVarContainer::Country = "u s";
    GlobalVarContainer::Language = "zh&cn";
    GlobalAff::Cat_Keywords["AffBanner"] = "kids,paint+draw";
    serveMain("AffBanner", mainXml(""), "1");
    start("AffBanner");
    rt.advance(200);
    ASSERT_EQ(keys(), (std::vector<std::string>{"Google/AffBanner/MainCampaignsVer.txt", "Google/AffBanner/MainCampaigns.php"}))
        << "only Self asks for the app version";
    EXPECT_EQ(server->log[1].url, kServer + "/Google/AffBanner/MainCampaigns.php?post_country=u%20s&post_lang=zh%26cn&post_inner=AffBanner"
                                            "&post_appNum=0017&post_keyword=kids,paint%2Bdraw&post_version=102");
}

TEST_F(DownloaderTest, VersionStep) {
    struct Case {
        std::optional<std::string> appVersion, mainVersion, storedVersion;
        bool mainStored;
        std::string wantVersionTxt;
        bool wantMainRequest;
        std::string wantStoredVersion;
    };
    const std::vector<Case> cases = {
        {"205", "7", "7", true, "205", false, "7"},
        {"123456789", "7", "6", true, "123456789", true, "7"},
        {"1234567890", "7", std::nullopt, true, "<missing>", true, "7"},
        {"", "7", "7", false, "<missing>", true, "7"},
        {std::nullopt, "1234567890", "1234567890", true, "<missing>", false, "1234567890"},
        {"205", "12345678901", "1234567890", true, "205", true, ""},
        {"205", std::nullopt, "7", true, "205", true, ""},
        {"205", "", "", true, "205", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainVersion.value_or("<absent>") + " against " + c.storedVersion.value_or("<none>"));
        restart();
        serveMain("Self", mainXml(settings("0001")), "");
        if (c.mainVersion) server->files[at("Self", "MainCampaignsVer.txt")] = *c.mainVersion;
        else server->files.erase(at("Self", "MainCampaignsVer.txt"));
        if (c.appVersion) server->files["Google/version0017.txt"] = *c.appVersion;
        if (c.mainStored) storeMain("Self", mainXml(""), c.storedVersion);
        else if (c.storedVersion) write(GlobalAff::MainVersionPath(storage(), "Self"), *c.storedVersion);
        start("Self");
        rt.advance(300);
        EXPECT_EQ(read(storage() / "version.txt"), c.wantVersionTxt);
        EXPECT_EQ(count("MainCampaigns.php"), c.wantMainRequest ? 1u : 0u);
        EXPECT_EQ(read(GlobalAff::MainVersionPath(storage(), "Self")), c.wantStoredVersion);
    }
}

TEST_F(DownloaderTest, AResponseThatIsNoCampaignListKeepsTheStoredFileAndVersion) {
    const std::string old = mainXml(settings("0001"));
    std::string big = "<main>";
    while (big.size() < 70000) big += settings("0002");
    big += "</main>";
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"empty", ""},
        {"error page", "<html><body>Server error</body></html>"},
        {"other root", "<?xml version=\"1.0\"?><other><Settings Num=\"0002\"/></other>"},
        {"cut off", "<main><Settings Num=\"0002\" Exp=\"0\"><Link Link=\"x\"/></Settings>"},
        {"unreadable start", "  <main/>"},
        {"too large to protect", big},
    };
    for (const auto& [what, body] : bad) {
        SCOPED_TRACE(what);
        restart();
        completeCampaign("Self", "0001");
        storeMain("Self", old, "6");
        const std::string storedBytes = read(GlobalAff::MainFilePath(storage(), "Self"));
        serveMain("Self", body, "7");
        start("Self");
        rt.advance(300);
        EXPECT_EQ(count("MainCampaigns.php"), 1u);
        EXPECT_EQ(read(GlobalAff::MainFilePath(storage(), "Self")), storedBytes);
        EXPECT_EQ(read(GlobalAff::MainVersionPath(storage(), "Self")), "6");
        EXPECT_EQ(GlobalAff::ToPromoteToDo["Self"], std::vector<std::string>{"0001"}) << "the stored list carries on";
    }
    // Still no new file: asked again at the next version check.
    rt.advance(12 * kHour);
    EXPECT_EQ(times("MainCampaigns.php"), (std::vector<int64_t>{200, 200 + 12 * kHour}));

    // A byte-order mark in front of a good list is dropped, so the stored file reads back.
    restart();
    storeMain("Self", old, "6");
    serveMain("Self", "\xEF\xBB\xBF" + mainXml(settings("0002")), "7");
    start("Self");
    rt.advance(300);
    EXPECT_EQ(storedMain("Self"), mainXml(settings("0002")));
    EXPECT_EQ(read(GlobalAff::MainVersionPath(storage(), "Self")), "7");
    EXPECT_EQ(GlobalAff::ToDownload["Self"].ToDo, std::vector<std::string>{"0002"});
}

TEST_F(DownloaderTest, CountryJustFetchedDropsTheVersionAndStartsAgain300msLater) {
    storeMain("Self", mainXml(""), "7");
    serveMain("Self", mainXml(settings("0002")), "7");
    GlobalVarContainer::JustGotCountry = true;
    start("Self");
    rt.advance(200);
    EXPECT_TRUE(server->log.empty());
    EXPECT_FALSE(GlobalVarContainer::JustGotCountry);
    EXPECT_FALSE(exists(GlobalAff::MainVersionPath(storage(), "Self")));
    rt.advance(300);
    EXPECT_EQ(times("MainCampaignsVer.txt"), std::vector<int64_t>{500});
    EXPECT_EQ(times("MainCampaigns.php"), std::vector<int64_t>{500}) << "the same version, but no stored version any more";
    EXPECT_EQ(storedMain("Self"), mainXml(settings("0002")));

    // The flag is consumed: the next channel goes straight to its version check.
    storeMain("Aff", mainXml(""), "7");
    server->files[at("Aff", "MainCampaignsVer.txt")] = "7";
    start("Aff");
    rt.advance(200);
    EXPECT_EQ(times("Aff/MainCampaignsVer.txt"), std::vector<int64_t>{700});
    EXPECT_EQ(count("Aff/MainCampaigns.php"), 0u);
}

TEST_F(DownloaderTest, NoCycleStartsWhilePausedOrOffline) {
    for (auto* flag : {&GlobalAff::PauseDownload, &GlobalVarContainer::IsConnected}) {
        restart();
        serveMain("Self", mainXml(""), "7");
        const bool blocking = flag == &GlobalAff::PauseDownload;
        *flag = blocking;
        start("Self");
        rt.advance(30200);
        EXPECT_TRUE(server->log.empty());
        EXPECT_EQ(GlobalAff::RunnedLib["Self"], 0);
        rt.advance(10000);
        *flag = !blocking;
        rt.advance(19999);
        EXPECT_TRUE(server->log.empty()) << "the retry comes every 30000 ms";
        rt.advance(1);
        EXPECT_EQ(count("MainCampaignsVer.txt"), 1u);
    }
}

TEST_F(DownloaderTest, ScreensListLinesBecomeMediaInsideTheCampaignDirectory) {
    struct Case {
        std::string screens;
        std::vector<std::string> wantFetched; // keys below Google/Self/
        std::vector<std::string> wantFiles;
    };
    const std::vector<Case> cases = {
        {"0105/a.png\r\n0105/b.png\r\n\r\n", {"0105/a.png", "0105/b.png"}, {"a.png", "b.png"}},
        {"0105/a.png\n0105/b.png\n", {"0105/a.png", "0105/b.png"}, {"a.png", "b.png"}},
        {"a.png", {"a.png"}, {"a.png"}},
        {"0105/deep/c.gif\r\n", {"0105/deep/c.gif"}, {"c.gif"}},
        {"0105/a b.png", {"0105/a b.png"}, {"a b.png"}},
        {"0105/\r\n0105/.\r\n0105/..\r\n..\r\n0105/ok.png", {"0105/ok.png"}, {"ok.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screens);
        restart();
        serveMain("Self", mainXml(settings("0105")), "7");
        serveCampaign("Self", "0105", {}, c.screens);
        for (const auto& f : c.wantFetched) server->files[at("Self", f)] = "media:" + f;
        start("Self");
        rt.advance(300);
        std::vector<std::string> fetched;
        for (const auto& k : keys()) {
            if (k.find(".php") == std::string::npos && k.find(".txt") == std::string::npos) fetched.push_back(k.substr(12));
        }
        EXPECT_EQ(fetched, c.wantFetched);
        for (size_t i = 0; i < c.wantFiles.size(); ++i) {
            EXPECT_EQ(read(campaignDir("Self", "0105") / c.wantFiles[i]), "media:" + c.wantFetched[i]);
        }
        EXPECT_EQ(GlobalAff::ToPromoteToDo["Self"], std::vector<std::string>{"0105"});
        EXPECT_FALSE(exists(channelDir("Self") / ".."  / "ok.png"));
    }

    // Lines that name nothing safe fetch nothing: the campaign is skipped.
    restart();
    serveMain("Self", mainXml(settings("0105")), "7");
    serveCampaign("Self", "0105", {}, "0105/..\r\n0105/\r\n/");
    start("Self");
    rt.advance(300);
    EXPECT_EQ(count("0105/.."), 0u);
    EXPECT_EQ(count("title.php#0105"), 9u) << "skipped each time, until the pause after 9 skips";
    EXPECT_FALSE(exists(campaignDir("Self", "0105") / "screens.txt"));
}

// A line may not name a file that the tree keeps for itself (the statistics, the title, the completion marker and
// the rest) nor hold control characters: it fetches nothing, and the campaign's own files stay as they are.
TEST_F(DownloaderTest, ScreensListNamesThatTheTreeReservesOrWithControlCharactersFetchNothing) {
    const std::vector<std::string> refused = {"0105/stats.txt", "0105/screens.txt", "0105/pause.txt", "0105/t.txt", "0105/p.txt",
                                              "0105/Stats.TXT", "0105/ok.png.tmp12", "0105/a\rb.png", "0105/a\nb.png",
                                              "0105/a\x01.png", "0105/a\x1f.png", "0105/a\x7f.png", "x\r/a.png"};
    std::string screens;
    for (const auto& line : refused) screens += line + "\r\n";
    serveMain("Self", mainXml(settings("0105")), "7");
    serveCampaign("Self", "0105", {}, screens + "0105/ok.png");
    for (const auto& line : refused) server->files[at("Self", line)] = "media:" + line;
    server->files[at("Self", "0105/ok.png")] = "media:ok";
    start("Self");
    rt.advance(300);
    for (const auto& line : refused) EXPECT_EQ(count(line), 0u) << line;
    const auto d = campaignDir("Self", "0105");
    EXPECT_EQ(tree(d), (std::vector<std::string>{"ok.png", "screens.txt", "title.xml"}));
    EXPECT_EQ(read(d / "screens.txt"), "");
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Self"], std::vector<std::string>{"0105"});

    // A list that names the completion marker before a file that never comes: the campaign is not complete, so a
    // kill at this moment leaves nothing that the next start would show.
    restart();
    serveMain("Self", mainXml(settings("0105")), "7");
    serveCampaign("Self", "0105", {}, "0105/a.png\r\n0105/screens.txt\r\n0105/b.png");
    server->files[at("Self", "0105/a.png")] = "media:a";
    server->files[at("Self", "0105/screens.txt")] = "";
    start("Self");
    rt.advance(300);
    EXPECT_FALSE(exists(d / "screens.txt"));
    EXPECT_TRUE(GlobalAff::ToPromoteToDo["Self"].empty());
}

TEST_F(DownloaderTest, FilesAlreadyPresentStartTheCampaignAfreshKeepingItsStatistics) {
    storeMain("Self", mainXml(settings("0105")), "7");
    serveMain("Self", mainXml(settings("0105")), "7");
    serveCampaign("Self", "0105", {{"a.png", "A"}, {"b.png", "B"}});
    // An earlier pass wrote both pictures but never finished.
    write(campaignDir("Self", "0105") / "a.png", "A");
    write(campaignDir("Self", "0105") / "b.png", "B");
    write(campaignDir("Self", "0105") / "stats.txt", "2");
    start("Self");
    rt.advance(300);
    EXPECT_EQ(keys(), (std::vector<std::string>{"Google/version0017.txt", "Google/Self/MainCampaignsVer.txt", "Google/Self/title.php#0105",
                                                "Google/Self/screens.php#0105", "Google/Self/title.php#0105", "Google/Self/screens.php#0105",
                                                "Google/Self/0105/a.png", "Google/Self/0105/b.png"}));
    EXPECT_EQ(read(campaignDir("Self", "0105") / "stats.txt"), "2");
    EXPECT_EQ(read(campaignDir("Self", "0105") / "a.png"), "A");
    EXPECT_TRUE(exists(campaignDir("Self", "0105") / "title.xml"));
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Self"], std::vector<std::string>{"0105"});
}

// A campaign folder that is a link to a folder outside the storage gets nothing written through it: its title
// cannot be stored, so the campaign is skipped as after any failed write, and the next campaign comes down as usual.
TEST_F(DownloaderTest, ALinkedCampaignFolderGetsNothingWrittenThroughIt) {
    const fs::path outside = storage().string() + "-outside";
    fs::create_directories(outside);
    fs::create_directories(channelDir("Self"));
    fs::create_directory_symlink(outside, campaignDir("Self", "0105"));
    serveMain("Self", mainXml(settings("0105") + settings("0106")), "7");
    serveCampaign("Self", "0105", {{"a.png", "A"}});
    serveCampaign("Self", "0106", {{"b.png", "B"}});
    ::testing::internal::CaptureStderr();
    start("Self");
    rt.advance(300);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(tree(outside).empty());
    EXPECT_EQ(count("0105/a.png"), 0u) << "nothing fetched for a folder that cannot hold it";
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Self"], std::vector<std::string>{"0106"});
    EXPECT_EQ(read(campaignDir("Self", "0106") / "b.png"), "B");
    EXPECT_NE(err.find("cannot write " + (campaignDir("Self", "0105") / "title.xml").string()), std::string::npos) << err;
    fs::remove_all(outside);
}

TEST_F(DownloaderTest, BatchesStartTheirPauseApart) {
    struct Case {
        std::string channel;
        int campaigns;
        int64_t latencyMs;
        std::vector<int64_t> wantTitleOffsets;
    };
    const std::vector<Case> cases = {
        // One a batch, 300 s from one batch start to the next, however long a download takes.
        {"Self", 3, 0, {0, 300000, 600000}},
        {"Self", 3, 20000, {0, 300000, 600000}},
        // Four a batch, 200 s apart.
        {"AffBanner", 5, 0, {0, 0, 0, 0, 200000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel + " latency " + std::to_string(c.latencyMs));
        restart();
        server->latencyMs = c.latencyMs;
        std::string body;
        for (int i = 0; i < c.campaigns; ++i) {
            const std::string n = "010" + std::to_string(i);
            body += settings(n);
            serveCampaign(c.channel, n, {{"a.png", "A"}, {"b.png", "B"}});
        }
        serveMain(c.channel, mainXml(body), "1");
        server->files["Google/version0017.txt"] = "205";
        start(c.channel);
        rt.advance(2 * kHour);
        // From the first batch's start: the version requests and the list each took one latency before it.
        std::vector<int64_t> offsets;
        for (const auto& r : server->log) {
            if (r.key.find("title.php#") != std::string::npos) offsets.push_back(r.at - t0 - 200 - 2 * c.latencyMs);
        }
        EXPECT_EQ(offsets, c.wantTitleOffsets);
        EXPECT_EQ(GlobalAff::ToPromoteToDo[c.channel].size(), static_cast<size_t>(c.campaigns));
        server->latencyMs = 0;
    }
}

TEST_F(DownloaderTest, AFullListPausesCampaignDownloads) {
    // Self with room for two: both places taken by complete campaigns, two more queued.
    GlobalAff::MaxCampaigns["Self"] = 2;
    completeCampaign("Self", "0001");
    completeCampaign("Self", "0002");
    const std::string xml = mainXml(settings("0001") + settings("0002") + settings("0003") + settings("0004"));
    storeMain("Self", xml, "7");
    serveMain("Self", xml, "7");
    serveCampaign("Self", "0003", {{"a.png", "A"}});
    serveCampaign("Self", "0004", {{"a.png", "A"}});
    start("Self");
    rt.advance(12 * kHour + 200);
    EXPECT_EQ(count("title.php#0003") + count("title.php#0004"), 0u);
    GlobalAff::ToPromoteDelete("Self", "0001");
    rt.advance(12 * kHour - 1);
    EXPECT_EQ(count("title.php#0003") + count("title.php#0004"), 0u) << "the pause lasts RefreshMainXML";
    rt.advance(1);
    EXPECT_EQ(count("title.php#0003") + count("title.php#0004"), 1u) << "one more fills the list again";
    EXPECT_EQ(count("MainCampaignsVer.txt"), 1u) << "no version check while campaigns are queued";

    // A version interval of 0 still pauses: for the least pause, not in a busy loop.
    GlobalAff::RefreshMainXML["Self"] = 0;
    rt.advance(36 * kHour); // the pause in progress, of RefreshMainXML as it was
    GlobalAff::ToPromoteDelete("Self", "0002");
    const size_t before = count("title.php#0003") + count("title.php#0004");
    rt.advance(static_cast<int64_t>(ClassDownloader::kMinFullListPause));
    EXPECT_EQ(count("title.php#0003") + count("title.php#0004"), before + 1);

    // Aff keeps two at the most by default: its first batch of two fills the list.
    restart();
    std::string body;
    for (const char* n : {"0201", "0202", "0203"}) {
        body += settings(n);
        serveCampaign("Aff", n, {{"a.png", "A"}});
    }
    serveMain("Aff", mainXml(body), "1");
    start("Aff");
    rt.advance(kHour);
    EXPECT_EQ(count("a.png"), 2u);
    EXPECT_EQ(GlobalAff::ToPromoteToDo["Aff"].size(), 2u);
    EXPECT_EQ(GlobalAff::ToDownload["Aff"].size(), 1u);
}

TEST_F(DownloaderTest, RepeatedFailuresPauseForRetryCampaigns) {
    struct Case {
        std::string failing; // key below Google/Self/ that the server does not have
        std::string counted;
        size_t perRound;
    };
    const std::vector<Case> cases = {
        {"title.php#0105", "title.php#0105", 6},   // more than 5 failed requests in a row
        {"screens.php#0105", "screens.php#0105", 9}, // the title succeeds in between: more than 8 skips
        {"0105/b.png", "0105/b.png", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        restart();
        serveMain("Self", mainXml(settings("0105")), "7");
        serveCampaign("Self", "0105", {{"a.png", "A"}, {"b.png", "B"}});
        server->files.erase(at("Self", c.failing));
        start("Self");
        rt.advance(180199);
        EXPECT_EQ(count(c.counted), c.perRound);
        EXPECT_EQ(GlobalAff::RunnedLib["Self"], 0) << "waiting";
        rt.advance(1);
        EXPECT_EQ(count(c.counted), 2 * c.perRound);
        EXPECT_EQ(times(c.counted).back(), 180200);
        // What was fetched stays; the campaign stays queued.
        if (c.failing == "0105/b.png") {
            EXPECT_EQ(read(campaignDir("Self", "0105") / "a.png"), "A");
        }
        EXPECT_EQ(GlobalAff::ToDownload["Self"].ToDo, std::vector<std::string>{"0105"});
        EXPECT_FALSE(exists(campaignDir("Self", "0105") / "screens.txt"));
    }

    // With the server gone, the failed version and list requests count too: three title requests more make six.
    restart();
    storeMain("Self", mainXml(settings("0105")), "7");
    start("Self");
    rt.advance(300);
    EXPECT_EQ(count("title.php#0105"), 3u);
}

TEST_F(DownloaderTest, ADestroyedDownloaderGetsNoLateCallback) {
    serveMain("Self", mainXml(settings("0105")), "7");
    server->files["Google/version0017.txt"] = "205";
    server->hold = true;
    start("Self");
    rt.advance(200);
    ASSERT_EQ(server->log.size(), 2u);
    stop();
    server->hold = false;
    server->release();
    rt.advance(1000);
    EXPECT_EQ(server->log.size(), 2u);
    EXPECT_FALSE(exists(storage() / "version.txt"));

    // Nor a late timer: destroyed while waiting to retry.
    GlobalVarContainer::IsConnected = false;
    start("Self");
    rt.advance(1000);
    stop();
    GlobalVarContainer::IsConnected = true;
    rt.advance(60000);
    EXPECT_EQ(server->log.size(), 2u);
}

TEST_F(DownloaderTest, AStoredFileThatDoesNotParseIsDeletedAndFetchedAgain) {
    storeMain("Self", "<main><Settings Num=\"0001\">", "7");
    serveMain("Self", mainXml(settings("0002")), "7");
    start("Self");
    rt.advance(300);
    EXPECT_EQ(count("MainCampaigns.php"), 0u) << "same version, file present";
    EXPECT_FALSE(exists(GlobalAff::MainFilePath(storage(), "Self")));
    EXPECT_FALSE(exists(GlobalAff::MainVersionPath(storage(), "Self")));
    EXPECT_EQ(GlobalAff::RunnedLib["Self"], 0);
    rt.advance(29899);
    EXPECT_EQ(count("MainCampaigns.php"), 0u);
    rt.advance(1);
    EXPECT_EQ(times("MainCampaigns.php"), std::vector<int64_t>{30200});
    EXPECT_EQ(storedMain("Self"), mainXml(settings("0002")));
}

TEST_F(DownloaderTest, TheParseWaitsWhileTheListIsInUse) {
    storeMain("Self", mainXml(settings("0105")), "7");
    serveMain("Self", mainXml(settings("0105")), "7");
    serveCampaign("Self", "0105", {{"a.png", "A"}});
    GlobalAff::ToParseLockRunningPromotion["Self"] = true;
    start("Self");
    rt.advance(25000);
    EXPECT_EQ(count("title.php#0105"), 0u);
    EXPECT_TRUE(GlobalAff::ToDownload["Self"].empty()) << "not parsed yet";
    GlobalAff::ToParseLockRunningPromotion["Self"] = false;
    rt.advance(5200);
    EXPECT_EQ(times("title.php#0105"), std::vector<int64_t>{30200}) << "tried again every 10000 ms";
}

} // namespace
