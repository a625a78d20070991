/*
 * Records frame times twice over: as a tab-separated line flushed at once, and in memory for the
 * closing summary. Every frame stays in memory until the object is destroyed, because percentiles
 * need all the values. Lines starting with # hold the header, remarks and summary, apart from the
 * data rows.
 */
#include "platform/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {
// The value below which the given share of the values lie (nearest rank).
double percentile(std::vector<double> v, double share) {
    // The vector is a copy, so sorting leaves the caller's order alone. Adding 0.999999 before
    // truncation rounds the rank up: for ten values, a share of 0.95 gives 10.499999, rank 10,
    // index 9. The lower bound of 1 keeps the subtraction from wrapping below zero.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<size_t>(std::max(1.0, share * static_cast<double>(v.size()) + 0.999999)) - 1;
    return v[std::min(rank, v.size() - 1)];
}

// Takes three values whatever the pattern uses; printf ignores surplus arguments, so callers pass
// 0 for a spare one. Output beyond the buffer is cut off.
std::string format(const char* pattern, double a, double b, double c) {
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}
} // namespace

FrameStats::FrameStats(const std::filesystem::path& file) : out_(file) {
    out_ << "# frame\tat_ms\tstep_ms\trender_ms\tupload_ms\tpresent_ms\tdrawn_px\n" << std::flush;
}

FrameStats::~FrameStats() {
    if (out_) out_ << summary() << std::flush;
}

void FrameStats::frame(const FrameTimes& t) {
    frames_.push_back(t);
    // Taken when the frame is reported, so the summary's rates cover the time up to the last frame
    // and leave out idle time after it.
    lastAt_ = since(start_);
    char line[200];
    std::snprintf(line, sizeof line, "%zu\t%.2f\t%.3f\t%.3f\t%.3f\t%.3f\t%lld\n", frames_.size(), lastAt_, t.step, t.render,
                  t.upload, t.present, static_cast<long long>(t.drawnPixels));
    out_ << line << std::flush; // line by line: a reader sees each frame as it happens
}

void FrameStats::note(const std::string& text) { out_ << "# " << text << "\n" << std::flush; }

std::string FrameStats::summary() const {
    std::vector<double> step, render, upload, present;
    for (const auto& f : frames_) {
        step.push_back(f.step);
        // Frames that drew nothing count for the step times only; their zeros would pull the
        // drawing percentiles down.
        if (!f.rendered) continue;
        render.push_back(f.render);
        upload.push_back(f.upload);
        present.push_back(f.present);
    }
    const double seconds = lastAt_ / 1000;
    std::string s = format("# frames %.0f in %.2f s: %.1f per second", static_cast<double>(frames_.size()), seconds,
                           seconds > 0 ? static_cast<double>(frames_.size()) / seconds : 0);
    s += format(", %.0f drawn (%.1f per second)\n", static_cast<double>(render.size()),
                seconds > 0 ? static_cast<double>(render.size()) / seconds : 0, 0);
    auto part = [&](const char* name, const std::vector<double>& v) {
        s += std::string("# ") + name +
             format(": median %.2f ms, 95th percentile %.2f ms, 99th percentile %.2f ms\n", percentile(v, 0.5),
                    percentile(v, 0.95), percentile(v, 0.99));
    };
    part("step", step);
    part("render", render);
    part("upload", upload);
    part("present", present);
    return s;
}

} // namespace platform
