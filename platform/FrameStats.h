#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform {

// How long the parts of one display frame took, in milliseconds.
struct FrameTimes {
    double step = 0;    // the frame handlers (the brush elements' step among them)
    double render = 0;  // drawing what changed into the frame
    double upload = 0;  // handing the changed part to the window's texture
    double present = 0; // showing it
    bool rendered = false;
    int64_t drawnPixels = 0; // how much of the frame was drawn again
};

// Writes the times of every frame to a file as it goes, one line a frame, and at the end a summary: median, 95th
// and 99th percentile of each part and the frames per second.
class FrameStats {
public:
    explicit FrameStats(const std::filesystem::path& file);
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    bool good() const { return out_.good(); }
    void frame(const FrameTimes& t);
    // A remark, as a comment line among the frames.
    void note(const std::string& text);
    // The summary lines (also written at the end).
    std::string summary() const;

    static double since(std::chrono::steady_clock::time_point t0) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }

private:
    std::ofstream out_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::vector<FrameTimes> frames_;
    double lastAt_ = 0;
};

} // namespace platform
