// First start through the preloader: the glimmer program against a loopback country service, and the preloader
// handing over the shell in process.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/display/Stage.h"
#include "core/GlobalVarContainer.h"
#include "tests/support/AppHarness.h"

namespace fs = std::filesystem;

namespace {

// The country service and the connectivity test's address on a loopback port, counting the country requests.
// Plain sockets: one request per connection, answered and closed, is all the app's loader needs here.
class CountryServer {
public:
    explicit CountryServer(std::string answer) : answer_(std::move(answer)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            ADD_FAILURE() << "no loopback port";
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~CountryServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::atomic<int> countryRequests{0};

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            const timeval limit{2, 0};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            std::string request;
            char buf[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            std::string body = "ok";
            if (request.rfind("GET /NewGeo/country.php ", 0) == 0) {
                ++countryRequests;
                body = answer_;
            }
            const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            ::send(c, response.data(), response.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    std::string answer_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

class FirstStart : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("glimmer-first-start-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs one of the committed scripts with the given settings file, always on the same storage folder.
    ProgramRun run(const std::string& script, const fs::path& ini) {
        const fs::path scripts = fs::path(__FILE__).parent_path() / "scripts";
        const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "glimmer";
        const std::string cmd = bin.string() + " --headless --storage " + (dir_ / "storage").string() + " --script " +
                                (scripts / script).string() + " --shots " + (dir_ / "shots").string() +
                                " --langs ar-EG,hi-IN,th-TH --network on --config " + ini.string() + " > " +
                                (dir_ / "out").string() + " 2> " + (dir_ / "err").string();
        ProgramRun r;
        const int rc = std::system(cmd.c_str());
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = read(dir_ / "out");
        r.err = read(dir_ / "err");
        return r;
    }
    static std::string read(const fs::path& p) {
        std::stringstream s;
        s << std::ifstream(p).rdbuf();
        return s.str();
    }
    fs::path dir_;
};

} // namespace

TEST_F(FirstStart, ChooserFromDeviceAndCountryThenTheSavedLanguageOnRestart) {
    CountryServer server("in");
    const fs::path ini = dir_ / "loopback.ini";
    std::ofstream(ini) << "MainDomain = " << server.address() << "\n";

    const ProgramRun first = run("first_start_chooser.txt", ini);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(server.countryRequests.load(), 1);
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "chooser.png"));
    EXPECT_EQ(read(dir_ / "storage" / "country.txt").rfind("in|hi,en,", 0), 0u);
    // The button the script taps is Hindi's; the other device languages and the country's are offered too.
    const auto hindi = first.out.find("ButLang_2/ButLanguageNameText_26/TextBox");
    ASSERT_NE(hindi, std::string::npos);
    EXPECT_NE(first.out.find("\"text\":\"हिन्दी, हिंदी\"", hindi), std::string::npos);
    for (const char* name : {"\"text\":\"العربية\"", "\"text\":\"ไทย\"", "\"text\":\"বাংলা\""})
        EXPECT_NE(first.out.find(name), std::string::npos) << name;
    EXPECT_NE(first.out.find("\"Language\":\"hi\""), std::string::npos);
    EXPECT_NE(first.out.find("\"JustGotCountry\":true"), std::string::npos);
    EXPECT_EQ(read(dir_ / "storage" / "lang.txt").rfind("hi,", 0), 0u);

    const ProgramRun second = run("restart_keeps_language.txt", ini);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(server.countryRequests.load(), 1); // the country file settles it
    EXPECT_EQ(second.out.find("ClassLanguageChoose"), std::string::npos);
    EXPECT_EQ(second.out.find("ButLang_"), std::string::npos);
    EXPECT_NE(second.out.find("\"Language\":\"hi\""), std::string::npos);
    EXPECT_NE(second.out.find("\"JustGotCountry\":false"), std::string::npos);
    EXPECT_NE(second.out.find("\"name\":\"ButColors\""), std::string::npos);
}

TEST(PreloaderHandover, ShellShownUnderThePreloaderAfterTheMinimumTime) {
    glimmer_test::AppHarness app;
    app.rt().storage().writeText(app.rt().storage().inStorage("country.txt"), "us|en,es");
    app.startWithPreloader();
    EXPECT_EQ(app.entry()->className(), "Preloader2");
    app.advance(3049);
    ASSERT_NE(startup::main::Current, nullptr); // loaded 50 ms in, waiting for the minimum time
    EXPECT_FALSE(app.shell().onStage());
    app.advance(1);
    EXPECT_EQ(app.shell().parent(), app.entry());
    EXPECT_EQ(app.rt().stage().frameRate(), 30);
    EXPECT_TRUE(GlobalVarContainer::_resizeEventFiredOnceAlready);
    app.advance(2000);
    EXPECT_TRUE(app.tap("ButColorsChange"));
}
