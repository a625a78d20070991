#pragma once
// Test helpers: a headless runtime with a fresh storage folder, an initialised promotion state, and small writers
// for the files of the promotion tree.
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/TestRuntime.h"
#include "promotion/GlobalAff.h"
#include "core/Random.h"
#include "core/GlobalVarContainer.h"

namespace promotion_testing {

namespace fs = std::filesystem;

// Every file and folder below `root` (folders with a trailing "/"), sorted.
inline std::vector<std::string> tree(const fs::path& root) {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        out.push_back(fs::relative(it->path(), root).string() + (it->is_directory() ? "/" : ""));
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline const std::string kTestKey = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0";

class PromotionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalVarContainer::ResetForTests();
        GlobalAff::ResetForTests();
        GlobalVarContainer::key = kTestKey;
        GlobalVarContainer::LanguagesSupported = std::map<std::string, std::string>{{"en", "1"}, {"de", "1"}};
        Random::RandomByNow(1234);
        GlobalAff::InitAff();
    }
    void TearDown() override { rt.settle(); }

    fs::path storage() const { return rt.storageDir(); }
    fs::path channelDir(const std::string& ch) const { return GlobalAff::ChannelDir(storage(), ch); }
    fs::path campaignDir(const std::string& ch, const std::string& n) const { return channelDir(ch) / n; }
    double now() { return static_cast<double>(rt.rt().clock().now()); }

    void write(const fs::path& p, const std::string& text) { ASSERT_TRUE(rt.storage().writeText(p, text)) << p; }
    bool exists(const fs::path& p) const { return fs::exists(p); }
    std::string read(const fs::path& p) { return rt.storage().readText(p).value_or("<missing>"); }

    // A campaign directory the downloader has finished: title, pictures and the screens mark.
    void completeCampaign(const std::string& ch, const std::string& n, std::initializer_list<std::string> media = {"a.png"}) {
        const auto d = campaignDir(ch, n);
        write(d / "title.xml",
              "\xEF\xBB\xBF<main><Languages TID=\"1\"><en Name=\"English\" Font=\"x\"><Title Translation=\"Title " + n +
                  "\"/></en></Languages></main>");
        for (const auto& m : media) write(d / m, "picture");
        write(d / "screens.txt", "");
    }

    void parse(const std::string& ch, const std::string& xml) {
        GlobalAff::ReParseMainXML[ch] = true;
        GlobalAff::ParseMainXMLFile(xml, ch, storage());
    }

    platform::testing::TestRuntime rt;
};

// One "Settings" element; `attrs` go in as written, with a default link unless `link` is empty.
inline std::string settings(const std::string& num, const std::string& attrs = "Exp=\"0\" Prior=\"1\" TimesShowAd=\"3\"",
                            const std::string& link = "<Link Link=\"https://store.example/app\" SendLang=\"\"/>") {
    return "<Settings Num=\"" + num + "\" AppID=\"0101\" " + attrs + ">" + link + "</Settings>";
}

inline std::string mainXml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><main>" + body + "</main>";
}

} // namespace promotion_testing
