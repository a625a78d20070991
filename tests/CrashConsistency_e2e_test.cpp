// Crash consistency: the app and glimmer-tool are started on a storage folder again and again and killed with
// SIGKILL at a random moment while they write state files and the promotion tree. After every kill each file is
// its old or its new content (never empty, half or foreign), a tree that must arrive whole is whole, and the next
// start runs to the end and leaves what an uninterrupted run leaves, with no temporary file behind.
//
// Each scenario names a command, the storage folder it starts from and the files that legitimately change from
// start to start. New writers join as new scenarios.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "drawing/KeptPicture.h"
#include "drawing/PictureKeeper.h"
#include "platform/raster/Picture.h"
#include "platform/storage/Storage.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/PromoServerProcess.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Regular files of a storage folder, by path relative to it, with their content.
using Files = std::map<std::string, std::string>;

struct Scenario {
    std::string name;
    // Fills the folder every round starts from.
    std::function<void(const fs::path& storage)> prepare;
    // The command line, program first (a name in the build tree's top folder).
    std::function<std::vector<std::string>(const fs::path& storage, const fs::path& work)> command;
    // Trees that are either absent or whole: every file an uninterrupted run leaves in them is there.
    std::vector<std::string> wholeTrees;
    // Files that every start rewrites (launch counts): after the next start they hold a number, not a fixed text.
    std::set<std::string> counters;
    int rounds = 20;
    // Files that a run rewrites again and again, with contents no other run foresees (the frames that animated
    // elements show): after a kill and after the next start each must be whole, as its own reader tells.
    std::map<std::string, std::function<bool(const std::string&)>> rewritten = {};
    // Files a run makes and takes away again (a picture saved and then deleted) that a kill may leave, and the next
    // start then keeps: where one is left, it must be whole, as this tells for its path and content.
    std::function<bool(const std::string& path, const std::string& bytes)> passing = {};
};

bool scratch(const std::string& rel) {
    // Temporary files of writes and the half-copied seed folder are scratch a kill may leave; the next start
    // clears them away.
    return platform::Storage::isTemporaryName(fs::path(rel).filename().string()) || rel.starts_with("PromotionNew.partial");
}

Files snapshot(const fs::path& root, bool withScratch = false) {
    Files out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->is_symlink()) continue;
        const std::string rel = fs::relative(it->path(), root).string();
        if (!withScratch && scratch(rel)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        out[rel] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

void restore(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

fs::path programDir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

// Starts the command with its output thrown away; returns the process id.
pid_t start(const std::vector<std::string>& cmd) {
    std::vector<std::string> args = glimmer_test::ProgramCommand(cmd[0]);
    args.insert(args.end(), cmd.begin() + 1, cmd.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

// Runs the command to its end; its exit status, or -1 when it did not exit normally.
int runToEnd(const std::vector<std::string>& cmd) {
    const pid_t pid = start(cmd);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool isCount(const std::string& s) {
    return !s.empty() && s.size() < 12 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What is wrong with the folder after a kill: every file is its old or its new content, and whole trees are whole.
std::vector<std::string> killedStateFaults(const Scenario& sc, const Files& before, const Files& expected, const Files& after) {
    std::vector<std::string> faults;
    auto content = [](const Files& f, const std::string& k) -> std::optional<std::string> {
        auto it = f.find(k);
        return it == f.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    std::set<std::string> paths;
    for (const auto* f : {&before, &expected, &after})
        for (const auto& [k, v] : *f) paths.insert(k);
    for (const auto& p : paths) {
        const auto was = content(before, p), will = content(expected, p), is = content(after, p);
        if (auto reader = sc.rewritten.find(p); reader != sc.rewritten.end()) {
            if (!is && was) faults.push_back(p + ": missing");
            if (is && !reader->second(*is)) faults.push_back(p + ": " + std::to_string(is->size()) + " bytes, not whole");
            continue;
        }
        if (is && !was && !will && sc.passing && sc.passing(p, *is)) continue;
        if (is != was && is != will) {
            faults.push_back(p + ": " + (is ? std::to_string(is->size()) + " bytes" : std::string("missing")) +
                             ", neither the old nor the new content");
        }
    }
    for (const auto& tree : sc.wholeTrees) {
        bool present = false;
        for (const auto& [k, v] : after) present = present || k.starts_with(tree + "/");
        if (!present) continue;
        for (const auto& [k, v] : expected) {
            if (k.starts_with(tree + "/") && !after.count(k)) faults.push_back(tree + " is there without " + k);
        }
    }
    return faults;
}

// What is wrong after the next uninterrupted start: what an uninterrupted run leaves, and no scratch.
std::vector<std::string> nextStartFaults(const Scenario& sc, const Files& before, const Files& expected, const Files& now) {
    std::vector<std::string> faults;
    for (const auto& [k, v] : now) {
        if (scratch(k)) faults.push_back(k + " left behind");
        else if (auto reader = sc.rewritten.find(k); reader != sc.rewritten.end()) {
            if (!reader->second(v)) faults.push_back(k + " is not whole after the next start");
        } else if (sc.counters.count(k)) {
            if (!isCount(v)) faults.push_back(k + " holds \"" + v + "\", no count");
        } else if (!expected.count(k) && !before.count(k) && sc.passing && sc.passing(k, v)) {
            continue;
        } else if (!expected.count(k) || expected.at(k) != v) {
            faults.push_back(k + " differs from an uninterrupted run");
        }
    }
    for (const auto& [k, v] : expected)
        if (!now.count(k)) faults.push_back(k + " is missing after the next start");
    return faults;
}

class CrashConsistency : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("glimmer-kill-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(base_);
    }
    void TearDown() override { fs::remove_all(base_); }
    fs::path base_;
};

TEST_P(CrashConsistency, EveryFileIsOldOrNewAfterAKillAndTheNextStartWorks) {
    const Scenario& sc = GetParam();
    const fs::path templ = base_ / "template", storage = base_ / "storage", work = base_ / "work";
    fs::create_directories(templ);
    fs::create_directories(work);
    sc.prepare(templ);
    const auto cmd = sc.command(storage, work);

    // An uninterrupted run from the starting folder: what every later state is measured against, and how long a
    // run takes, so that kills fall anywhere in it.
    auto timedRun = [&cmd](std::chrono::microseconds& took) {
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = runToEnd(cmd);
        took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
        return rc;
    };
    restore(templ, storage);
    const Files before = snapshot(storage);
    std::chrono::microseconds runTime{0}, took{0};
    ASSERT_EQ(timedRun(runTime), 0) << sc.name;
    const Files expected = snapshot(storage);
    ASSERT_NE(before, expected) << sc.name << " writes nothing: the scenario tests nothing";

    std::mt19937_64 rng(std::hash<std::string>{}(sc.name));
    int killedMidRun = 0;
    for (int round = 0; round < sc.rounds; ++round) {
        restore(templ, storage);
        const auto at = std::chrono::microseconds(rng() % std::max<int64_t>(1, runTime.count()));
        const pid_t pid = start(cmd);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(at);
        int status = 0;
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status)) ++killedMidRun;

        const Files after = snapshot(storage);
        for (const auto& f : killedStateFaults(sc, before, expected, after))
            ADD_FAILURE() << sc.name << ", round " << round << ", killed after " << at.count() << " us: " << f;

        ASSERT_EQ(timedRun(took), 0) << sc.name << ": the start after a kill " << at.count() << " us in failed";
        runTime = std::min(runTime, took); // the first run is slowed by cold caches
        for (const auto& f : nextStartFaults(sc, before, expected, snapshot(storage, true)))
            ADD_FAILURE() << sc.name << ", round " << round << ", after the kill at " << at.count() << " us: " << f;
        if (HasFailure()) return;
    }
    // Most kills must land while the program runs, or the rounds only test starts and ends.
    EXPECT_GE(killedMidRun, sc.rounds / 3) << sc.name;
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A user past the first start, with the rating prompt answered: nothing but the canvas is in the way.
void settledUser(const fs::path& st) {
    write(st / "lang.txt", "en,Droid Sans Fallback,true");
    write(st / "times.txt", "4");
    write(st / "rating.txt", "10000");
}

fs::path seedDir() {
    const char* d = std::getenv("GLIMMER_APP_DIR");
    return fs::path(d ? d : (programDir() / "appdir").c_str()) / "AND_promotion";
}

std::vector<Scenario> scenarios() {
    std::vector<Scenario> out;

    // The seed copy of glimmer-tool: a tree of pictures, titles and campaign lists copied into place.
    out.push_back({"seed",
                   [](const fs::path&) {},
                   [](const fs::path& st, const fs::path&) { return std::vector<std::string>{"glimmer-tool", "seed", "--storage", st.string()}; },
                   {"PromotionNew"},
                   {}});

    // A parse that retires one campaign (only its count stays) and drops many folders no longer listed, in the
    // background.
    out.push_back({"campaigns",
                   [](const fs::path& st) {
                       fs::copy(seedDir(), st / "PromotionNew", fs::copy_options::recursive);
                       const fs::path aff = st / "PromotionNew" / "Aff";
                       std::ostringstream doc;
                       doc << "<main><Settings Num=\"0300\" AppID=\"0101\" Exp=\"0\" TimesShowAd=\"2\"><Link Link=\"https://store.example/a\"/>"
                              "</Settings></main>";
                       fs::remove(aff / "MainCampaigns.xml");
                       write(aff / "MainCampaigns.xml", doc.str());
                       write(aff / "0300" / "stats.txt", "5");
                       write(aff / "0300" / "title.xml", "<main/>");
                       write(aff / "0300" / "a.png", "png");
                       for (int i = 0; i < 300; ++i) {
                           char n[8];
                           std::snprintf(n, sizeof n, "%04d", 1000 + i);
                           write(aff / n / "title.xml", "<main/>");
                           write(aff / n / "stats.txt", "1");
                       }
                   },
                   [](const fs::path& st, const fs::path&) {
                       return std::vector<std::string>{"glimmer-tool", "campaigns", "Aff", "--storage", st.string()};
                   },
                   {},
                   {},
                   15});

    // The app's start on the virtual clock: launch counts, the seed copy by the first downloader and the parse
    // of its campaigns.
    out.push_back({"app start",
                   [](const fs::path& st) {
                       write(st / "lang.txt", "en,Droid Sans Fallback,true");
                       write(st / "times.txt", "4");
                       write(st / "rating.txt", "4");
                   },
                   [](const fs::path& st, const fs::path& work) {
                       write(work / "script.txt", "wait 8000\n");
                       return std::vector<std::string>{"glimmer", "--headless", "--storage", st.string(), "--script",
                                                       (work / "script.txt").string()};
                   },
                   {"PromotionNew"},
                   {"times.txt", "rating.txt"},
                   10});

    // The downloaders against the local promotion server, on a tree the seed copy made: version files, campaign
    // lists and every campaign's files fetched and written, retired campaigns deleted.
    out.push_back({"downloads",
                   [](const fs::path& st) {
                       ASSERT_EQ(runToEnd({"glimmer-tool", "seed", "--storage", st.string()}), 0);
                       write(st / "lang.txt", "en,Droid Sans Fallback,true");
                       write(st / "country.txt", "us|en,es");
                       write(st / "times.txt", "1");
                   },
                   [](const fs::path& st, const fs::path& work) {
                       // One server for every round; it only serves files.
                       static glimmer_test::PromoServerProcess server;
                       write(work / "server.ini", "MainDomain = " + server.base() + "\nSecondInternetCheck = " + server.base() +
                                                      "\nServerPath = " + server.serverPath() + "\n");
                       write(work / "script.txt", "wait 700000\n");
                       return std::vector<std::string>{"glimmer", "--headless", "--network", "on", "--config",
                                                       (work / "server.ini").string(), "--storage", st.string(), "--script",
                                                       (work / "script.txt").string()};
                   },
                   {},
                   {"times.txt", "rating.txt"},
                   12});
    // The kept picture, rewritten after every stroke of a run that starts on a full canvas (the heaviest drawing the
    // matrix holds, over a colored page): each write is its whole file, old or new, never half.
    Scenario kept{"kept picture",
                  [](const fs::path& st) {
                      settledUser(st);
                      PictureModel p;
                      p.drawAreaWidth = 1080;
                      p.drawAreaHeight = 1320.06;
                      p.page = 3;
                      for (int c = 0; c < 20; ++c)
                          for (int r = 0; r < 26; ++r)
                              for (int i = 0; i < 7; ++i)
                                  p.elements.push_back({16, (c + 0.2 + 0.09 * i) * 54 + 0.37, (r + 0.8 - 0.09 * i) * 50.77 + 0.61,
                                                        uint8_t((c + r) % 32)});
                      // Fills kept by the version before: pixels only.
                      p.base = platform::Picture::create(1080, 1320, 0xFF000000);
                      for (int k = 0; k < 40; ++k) p.base->fillRect(k * 27, k * 33, 27, 1320 - k * 33, 0xFF000000 | uint32_t(k * 0x061F0B));
                      const auto bytes = KeptPicture::EncodeVersion1(p);
                      write(st / PictureKeeper::kFileName, std::string(bytes.begin(), bytes.end()));
                  },
                  [](const fs::path& st, const fs::path& work) {
                      std::ofstream script(work / "script.txt");
                      script << "wait 6000\n";
                      for (int i = 0; i < 12; ++i)
                          script << "down 60 " << 300 + 90 * i << "\nmove 1000 " << 320 + 90 * i << "\nup 1000 " << 320 + 90 * i
                                 << "\nwait 1100\n";
                      script << "deactivate\n";
                      return std::vector<std::string>{"glimmer", "--headless", "--storage", st.string(), "--script",
                                                      (work / "script.txt").string()};
                  },
                  {"PromotionNew"},
                  {"times.txt", "rating.txt"},
                  15};
    const auto wholeKept = [](const std::string& bytes) {
        return KeptPicture::Decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())).has_value();
    };
    kept.rewritten[PictureKeeper::kFileName] = wholeKept;
    out.push_back(std::move(kept));

    // The gallery's writes: a picture saved with its model beside it, the thumbnails of the saved pictures cached
    // as the gallery opens, and the new picture deleted again (its picture, model and thumbnail), on a folder that
    // holds twelve saved pictures already (as many as the gallery makes thumbnails of at once, whatever a kill left).
    Scenario gallery{"gallery",
                     [](const fs::path& st) {
                         settledUser(st);
                         PictureModel model;
                         model.drawAreaWidth = 1080;
                         model.drawAreaHeight = 1320.06;
                         model.elements = {{4, 300, 400, 3}, {4, 600, 700, 5}};
                         const auto modelBytes = KeptPicture::Encode(model);
                         for (int i = 0; i < 12; ++i) {
                             auto picture = platform::Picture::create(1080, 1320, 0xFF000000 | uint32_t(i * 0x070503));
                             picture->fillRect(i * 30, i * 40, 200, 200, 0xFFFFD93D);
                             const auto png = picture->encodePng();
                             char stem[64];
                             std::snprintf(stem, sizeof stem, "Glimmer 2025-12-31 10-%02d-00", i);
                             write(st / (std::string(stem) + ".png"), std::string(png.begin(), png.end()));
                             write(st / (std::string(stem) + ".kept"), std::string(modelBytes.begin(), modelBytes.end()));
                         }
                     },
                     [](const fs::path& st, const fs::path& work) {
                         // No pictures folder: the pictures are saved into the storage folder.
                         fs::create_directories(work / "home");
                         setenv("HOME", (work / "home").c_str(), 1);
                         unsetenv("XDG_CONFIG_HOME");
                         write(work / "gallery.ini", "ParentalGate = false\n");
                         write(work / "script.txt",
                               "wait 6000\ndown 100 600\nmove 900 700\nup 900 700\nwait 300\ntap ButSave\nwait 1500\n"
                               "tap ButGallery\nwait 1500\ntap GalleryDelete0\nwait 500\ntap GalleryClose\nwait 300\ndeactivate\n");
                         return std::vector<std::string>{"glimmer", "--headless", "--config", (work / "gallery.ini").string(),
                                                         "--storage", st.string(), "--script", (work / "script.txt").string()};
                     },
                     {"PromotionNew"},
                     {"times.txt", "rating.txt"},
                     15};
    gallery.rewritten[PictureKeeper::kFileName] = wholeKept;
    gallery.passing = [wholeKept](const std::string& path, const std::string& bytes) {
        const std::span<const uint8_t> b(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        const fs::path p(path);
        if (p.extension() == ".kept") return wholeKept(bytes);
        return p.extension() == ".png" && platform::Picture::decodePng(b) != nullptr;
    };
    out.push_back(std::move(gallery));
    return out;
}

INSTANTIATE_TEST_SUITE_P(Writers, CrashConsistency, ::testing::ValuesIn(scenarios()), [](const auto& p) {
    std::string n = p.param.name;
    std::replace(n.begin(), n.end(), ' ', '_');
    return n;
});

} // namespace
