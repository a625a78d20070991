#pragma once
#include <filesystem>
#include <memory>

#include "platform/Runtime.h"

// A headless runtime for one maintainer command: the real clock (so expiry times mean now), the given storage
// folder, the application directory, no network, no sound, no ads. Installed for its lifetime; the runtime that
// was installed before comes back afterwards.
class ToolRuntime {
public:
    explicit ToolRuntime(const std::filesystem::path& storageDir);
    ~ToolRuntime();
    ToolRuntime(const ToolRuntime&) = delete;
    ToolRuntime& operator=(const ToolRuntime&) = delete;

    platform::Runtime& rt() { return *rt_; }
    // Runs posted completions until the background work (deletions) has reported.
    void settle();

private:
    std::unique_ptr<platform::Runtime> rt_;
    platform::Runtime* previous_ = nullptr;
};
