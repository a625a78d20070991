#pragma once
#include <memory>
#include <string>

#include "platform/testing/TestRuntime.h"
#include "startup/main.h"

namespace glimmer_test {

// Runs the whole app on a headless test runtime: the entry placed on the stage, the first resize given.
class AppHarness {
public:
    explicit AppHarness(platform::testing::TestRuntime::Options o = {});
    ~AppHarness();
    platform::testing::TestRuntime& rt() { return rt_; }
    startup::main& shell();
    void start();
    void advance(int64_t ms) { rt_.advance(ms); }
    // Press and release at the centre of the topmost visible object named `name`; false when none is shown.
    bool tap(const std::string& name);

private:
    platform::testing::TestRuntime rt_;
    std::shared_ptr<platform::DisplayObject> entry_;
};

} // namespace glimmer_test
