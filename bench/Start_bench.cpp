// Start-up as the user meets it: from the start of the app's process to the pixels of its first frame (the splash),
// headless. The app runs as its own process, as it is started; it writes each frame's times as it draws it, and
// the time is taken when the first drawn frame's line arrives. FirstFrameKept starts on a storage folder that keeps
// the heavy frame's picture (3,640 "bluelight" elements); MainScreen and MainScreenKept go on to the first frame of
// the main screen, blank or with that picture restored, so that what restoring costs the start shows.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "drawing/KeptPicture.h"
#include "drawing/PictureKeeper.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path appBinary() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path() / "glimmer";
}

// What the storage folder holds when the app starts.
using Prepare = std::function<void(const fs::path& storage)>;

// Runs the app once; the time from its start to the first drawn frame, or a negative value when it drew none.
double timeToFirstFrame(const fs::path& app, const fs::path& work, const Prepare& prepare) {
    const fs::path storage = work / ("storage" + std::to_string(std::random_device{}()));
    fs::create_directories(storage);
    if (prepare) prepare(storage);
    const std::string appPath = app.string(), storageArg = storage.string(), script = (work / "first.txt").string(),
                      shots = (work / "shots").string();
    std::vector<std::string> args = {appPath,  "--headless", "--storage", storageArg,     "--script",
                                     script,   "--shots",    shots,       "--frame-stats", "/dev/stdout"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, appPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double ms = -1;
    if (spawned == 0) {
        // Lines: "# header", then "frame at step render upload present drawn_px"; a drawn frame has drawn pixels.
        FILE* in = fdopen(out[0], "r");
        char line[512];
        while (in && std::fgets(line, sizeof line, in)) {
            if (line[0] == '#') continue;
            long long frame = 0, drawn = 0;
            double at = 0, step = 0, render = 0, upload = 0, present = 0;
            if (std::sscanf(line, "%lld %lf %lf %lf %lf %lf %lld", &frame, &at, &step, &render, &upload, &present, &drawn) == 7 &&
                drawn > 0) {
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        }
        if (in) fclose(in);
        else close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
    } else {
        close(out[0]);
    }
    std::error_code ec;
    fs::remove_all(storage, ec);
    return ms;
}

// A start that has been made before: the language is chosen and the rating prompt is not due.
void knownUser(const fs::path& storage) {
    std::ofstream(storage / "lang.txt") << "en,Droid Sans Fallback,true";
    std::ofstream(storage / "rating.txt") << "10000";
}

// The heavy frame kept: seven "bluelight" elements in each of the 20 x 26 cells of a 1080 x 1920 screen, at the places
// the heavy frame benchmark draws them.
void keptHeavyFrame(const fs::path& storage) {
    knownUser(storage);
    PictureModel p;
    p.drawAreaWidth = 1080;
    p.drawAreaHeight = 1320.06;
    const double cellW = p.drawAreaWidth / 20, cellH = p.drawAreaHeight / 26;
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 26; ++r)
            for (int i = 0; i < 7; ++i)
                p.elements.push_back({16, (c + 0.2 + 0.09 * i) * cellW + 0.37, (r + 0.8 - 0.09 * i) * cellH + 0.61, 0});
    const auto bytes = KeptPicture::Encode(p);
    std::ofstream(storage / PictureKeeper::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Times starts of the app on storage folders that `prepare` fills, up to the frame that `script` shoots.
void TimeStarts(benchmark::State& state, const std::string& script, const Prepare& prepare) {
    const fs::path app = appBinary();
    if (!fs::exists(app)) {
        state.SkipWithError("the glimmer binary is not beside the benchmarks");
        return;
    }
    const fs::path work = fs::temp_directory_path() / ("glimmer-start-" + std::to_string(std::random_device{}()));
    fs::create_directories(work / "shots");
    std::ofstream(work / "first.txt") << script;
    for (auto _ : state) {
        const double ms = timeToFirstFrame(app, work, prepare);
        if (ms < 0) {
            state.SkipWithError("the app drew no frame");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
    std::error_code ec;
    fs::remove_all(work, ec);
}

// The first pass of the run shows the splash; the shot draws that frame.
constexpr const char* kSplash = "wait 0\nshot first.png\n";
// The main screen is shown 6 s in (the splash's least time, the brushes loaded); the shot draws it.
constexpr const char* kMainScreen = "wait 6000\nshot main.png\n";

void Start_FirstFrame(benchmark::State& state) { TimeStarts(state, kSplash, {}); }
BENCHMARK(Start_FirstFrame)->Name("Start/FirstFrame")->UseManualTime()->Unit(benchmark::kMillisecond);

void Start_FirstFrameKept(benchmark::State& state) { TimeStarts(state, kSplash, keptHeavyFrame); }
BENCHMARK(Start_FirstFrameKept)->Name("Start/FirstFrameKept")->UseManualTime()->Unit(benchmark::kMillisecond);

void Start_MainScreen(benchmark::State& state) { TimeStarts(state, kMainScreen, knownUser); }
BENCHMARK(Start_MainScreen)->Name("Start/MainScreen")->UseManualTime()->Unit(benchmark::kMillisecond);

void Start_MainScreenKept(benchmark::State& state) { TimeStarts(state, kMainScreen, keptHeavyFrame); }
BENCHMARK(Start_MainScreenKept)->Name("Start/MainScreenKept")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
