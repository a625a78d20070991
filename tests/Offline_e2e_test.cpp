// --offline: the app as a device without network makes no request of any kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/CountryServer.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

// Every address the app asks (the country service, both connectivity tests, the promotion server) points at one
// loopback server that counts its connections. A first start offline: through the language chooser, the
// downloaders' and ad holders' starts and a script that switches the network on, not one connection; the same run
// online connects, so the count can see one.
TEST(Offline, AnOfflineRunConnectsToNothing) {
    glimmer_test::TempDir dir("glimmer-offline");
    glimmer_test::CountryServer server("de");
    const fs::path ini = dir.path() / "loopback.ini";
    std::ofstream(ini) << "MainDomain = " << server.address() << "\nSecondInternetCheck = " << server.address()
                       << "\nServerPath = " << server.address() << "/apps/promotionNew\n";
    std::ofstream(dir.path() / "script.txt")
        << "wait 4000\ntap ButLang_0\nwait 40000\nnetwork on\nwait 30000\ntap ButColoringPage\nwait 500\nad state\n";
    for (bool offline : {true, false}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        fs::remove_all(dir.path() / "storage");
        const int before = server.connections.load();
        const auto r = glimmer_test::RunGlimmer("--headless --ads test --storage " + (dir.path() / "storage").string() +
                                                    " --script " + (dir.path() / "script.txt").string() + " --config " +
                                                    ini.string() + (offline ? " --offline" : " --network on"),
                                                dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        const int made = server.connections.load() - before;
        if (offline) {
            EXPECT_EQ(made, 0);
            EXPECT_NE(r.out.find("\"loaded\":false"), std::string::npos) << "no ad came without network: " << r.out;
        } else {
            EXPECT_GT(made, 2) << "the country, the connectivity test and the promotion server";
        }
    }
}

TEST(Offline, OfflineCannotBeTakenWithNetworkOn) {
    glimmer_test::TempDir dir("glimmer-offline");
    std::ofstream(dir.path() / "script.txt") << "wait 10\n";
    const auto r = glimmer_test::RunGlimmer("--headless --offline --network on --script " +
                                                (dir.path() / "script.txt").string(),
                                            dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--offline is a device without network"), std::string::npos) << r.err;
}
