/*
 * Starts the promotion server as a child process and follows it through two files in a temporary
 * folder: one where it writes the port it got, one where it logs requests. The constructor waits
 * for the port, newEntries() reads on in the log from where the last call stopped, and the
 * destructor ends the child before it removes the folder.
 */
#include "tests/support/PromoServerProcess.h"
#include "tests/support/ProgramRun.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace glimmer_test {

namespace {

// The value of a string or number member of one flat JSON log line (the server escapes only what JSON needs).
std::string member(const std::string& line, const std::string& key) {
    // Quotes and colon belong to the search, so a key does not match inside a longer one. A
    // missing key gives an empty string, which the number conversions below turn into 0.
    const std::string k = "\"" + key + "\":";
    auto p = line.find(k);
    if (p == std::string::npos) return "";
    p += k.size();
    if (line[p] != '"') return line.substr(p, line.find_first_of(",}", p) - p);
    std::string out;
    for (++p; p < line.size() && line[p] != '"'; ++p) {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // value.
        if (line[p] == '\\' && p + 1 < line.size()) {
            ++p;
            out += line[p] == 'n' ? '\n' : line[p] == 'r' ? '\r' : line[p] == 't' ? '\t' : line[p];
        } else {
            out += line[p];
        }
    }
    return out;
}

} // namespace

fs::path PromoServerProcess::SampleTree() { return fs::path(GLIMMER_SOURCE_DIR) / "tools" / "promo-server" / "sample"; }

PromoServerProcess::PromoServerProcess(std::vector<std::string> faults, fs::path root) {
    dir_ = fs::temp_directory_path() / ("glimmer-promo-server-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    std::vector<std::string> args = ProgramCommand("promo-server");
    for (const std::string& a : {std::string("--root"), root.string(), std::string("--port"), std::string("0"),
                                 std::string("--port-file"), (dir_ / "port").string(), std::string("--log"),
                                 (dir_ / "log.jsonl").string()})
        args.push_back(a);
    for (const auto& f : faults) {
        args.push_back("--fault");
        args.push_back(f);
    }
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        return;
    }
    // Waits up to 500 times 10 ms, about 5 seconds. If no port appears, port_ stays 0 and
    // running() is false.
    for (int i = 0; i < 500 && port_ == 0; ++i) {
        std::ifstream in(dir_ / "port");
        if (!(in >> port_)) port_ = 0;
        if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

PromoServerProcess::~PromoServerProcess() {
    // A failed spawn leaves -1, which kill() would take as all processes it may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::vector<PromoServerProcess::Entry> PromoServerProcess::newEntries() {
    std::ifstream in(dir_ / "log.jsonl", std::ios::binary);
    in.seekg(static_cast<std::streamoff>(logOffset_));
    std::vector<Entry> out;
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break; // a line still being written
        // The 1 is for the newline getline drops: a 40-byte line moves the offset by 41. An
        // unfinished line does not move it, so the next call reads that line whole.
        logOffset_ += line.size() + 1;
        Entry e;
        e.seq = std::atoi(member(line, "seq").c_str());
        e.path = member(line, "path");
        e.query = member(line, "query");
        e.fault = member(line, "fault");
        e.status = std::atoi(member(line, "status").c_str());
        e.bytes = std::atoll(member(line, "bytes").c_str());
        if (const auto v = member(line, "virtual_ms"); !v.empty() && v != "null") e.virtualMs = std::atoll(v.c_str());
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace glimmer_test
