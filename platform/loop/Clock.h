#pragma once
#include <cstdint>

namespace platform {

// Time source. now() is wall-clock time in ms since 1970 (stored times); uptime() is ms since start (intervals).
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t now() const = 0;
    virtual int64_t uptime() const = 0;
};

// The real clock of the desktop.
class RealClock final : public Clock {
public:
    RealClock();
    int64_t now() const override;
    int64_t uptime() const override;

private:
    int64_t start_;
};

// A clock that only moves when told: headless runs and tests.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int64_t epochMs = 1767225600000) : epoch_(epochMs) {}
    int64_t now() const override { return epoch_ + uptime_; }
    int64_t uptime() const override { return uptime_; }
    void advanceTo(int64_t uptimeMs) {
        if (uptimeMs > uptime_) uptime_ = uptimeMs;
    }

private:
    int64_t epoch_;
    int64_t uptime_ = 0;
};

} // namespace platform
