// Start-up as the user meets it: from the start of the app's process to the pixels of its first frame (the splash),
// headless. The app runs as its own process, as it is started; it writes each frame's times as it draws it, and
// the time is taken when the first drawn frame's line arrives.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path appBinary() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path() / "glimmer";
}

// Runs the app once; the time from its start to the first drawn frame, or a negative value when it drew none.
double timeToFirstFrame(const fs::path& app, const fs::path& work) {
    const fs::path storage = work / ("storage" + std::to_string(std::random_device{}()));
    fs::create_directories(storage);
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

void Start_FirstFrame(benchmark::State& state) {
    const fs::path app = appBinary();
    if (!fs::exists(app)) {
        state.SkipWithError("the glimmer binary is not beside the benchmarks");
        return;
    }
    const fs::path work = fs::temp_directory_path() / ("glimmer-start-" + std::to_string(std::random_device{}()));
    fs::create_directories(work / "shots");
    // The first pass of the run shows the splash; the shot draws that frame.
    std::ofstream(work / "first.txt") << "wait 0\nshot first.png\n";
    for (auto _ : state) {
        const double ms = timeToFirstFrame(app, work);
        if (ms < 0) {
            state.SkipWithError("the app drew no frame");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
    std::error_code ec;
    fs::remove_all(work, ec);
}
BENCHMARK(Start_FirstFrame)->Name("Start/FirstFrame")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
