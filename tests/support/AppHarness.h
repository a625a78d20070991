#pragma once
#include <memory>
#include <string>

#include "platform/testing/TestRuntime.h"
#include "startup/main.h"

namespace glimmer_test {

// Runs the whole app on a headless test runtime. start() places the shell itself on the stage and gives the first
// resize, so shell tests begin at once; startWithPreloader() places the app's real entry, the preloader, instead.
class AppHarness {
public:
    explicit AppHarness(platform::testing::TestRuntime::Options o = {});
    ~AppHarness();
    platform::testing::TestRuntime& rt() { return rt_; }
    startup::main& shell();
    void start();
    void startWithPreloader();
    // The entry placed by the last start (the shell or the preloader).
    const std::shared_ptr<platform::DisplayObject>& entry() const { return entry_; }
    void advance(int64_t ms) { rt_.advance(ms); }
    // Press and release at the centre of the topmost visible object named `name`; false when none is shown.
    bool tap(const std::string& name);
    // The topmost object named `name` on the stage, shown or hidden, as a T; nullptr when there is none.
    template <class T = platform::DisplayObject>
    std::shared_ptr<T> find(const std::string& name) {
        return std::dynamic_pointer_cast<T>(findNamed(name));
    }
    // How many objects named `name` the stage holds.
    int count(const std::string& name);

private:
    platform::DisplayObjectPtr findNamed(const std::string& name);
    platform::testing::TestRuntime rt_;
    std::shared_ptr<platform::DisplayObject> entry_;
};

} // namespace glimmer_test
