/*
 * Builds a fresh app for a test and reaches into its display tree by name. The constructor clears
 * the global state and stores a language, a start method then places an entry on the stage and
 * sends the first resize, and after that tests move the clock, look up objects and tap them.
 * Lookups walk the tree recursively from the stage.
 */
#include "tests/support/AppHarness.h"

#include "platform/display/Stage.h"
#include "startup/Entry.h"
#include "core/GlobalVarContainer.h"

namespace glimmer_test {

namespace {
// The last in drawing order of the objects named `name` at or below `obj`; only shown ones when `shownOnly`.
platform::DisplayObjectPtr topmost(const platform::DisplayObjectPtr& obj, const std::string& name, bool shownOnly) {
    // A hidden container rules out its whole subtree, even children that are themselves marked
    // visible.
    if (shownOnly && !obj->visible()) return nullptr;
    platform::DisplayObjectPtr found;
    if (auto c = std::dynamic_pointer_cast<platform::Container>(obj))
        for (const auto& child : c->children())
            if (auto f = topmost(child, name, shownOnly)) found = f;
    // Later children overwrite earlier finds, so the last drawn wins. The object itself counts
    // only when nothing below it matched.
    if (!found && obj->name() == name) found = obj;
    return found;
}

int countNamed(const platform::DisplayObjectPtr& obj, const std::string& name) {
    int n = obj->name() == name ? 1 : 0;
    if (auto c = std::dynamic_pointer_cast<platform::Container>(obj))
        for (const auto& child : c->children()) n += countNamed(child, name);
    return n;
}
} // namespace

AppHarness::AppHarness(platform::testing::TestRuntime::Options o) : rt_(std::move(o)) {
    // Globals outlive a test, so they are reset before the shell can read them.
    GlobalVarContainer::ResetForTests();
    // A saved English choice, so that the language chooser closes at once; tests of the chooser remove it.
    auto& st = rt_.storage();
    const auto langFile = st.inStorage(GlobalVarContainer::LanguageFileName);
    if (!st.exists(langFile)) st.writeText(langFile, "en,Droid Sans Fallback,true");
}

AppHarness::~AppHarness() = default;

void AppHarness::start() {
    GlobalVarContainer::ApplyDeploymentSettings();
    entry_ = std::make_shared<startup::main>();
    auto stage = rt_.rt().stage();
    stage->addChild(entry_);
    // The size does not change; the call is there for the resize event.
    stage->resize(stage->stageWidth(), stage->stageHeight());
}

void AppHarness::startWithPreloader() {
    entry_ = CreateEntry();
    auto stage = rt_.rt().stage();
    stage->addChild(entry_);
    stage->resize(stage->stageWidth(), stage->stageHeight());
}

// Valid only once a shell exists, as the pointer is dereferenced unchecked.
startup::main& AppHarness::shell() { return *startup::main::Current; }

platform::DisplayObjectPtr AppHarness::findNamed(const std::string& name) { return topmost(rt_.rt().stage(), name, false); }

int AppHarness::count(const std::string& name) { return countNamed(rt_.rt().stage(), name); }

bool AppHarness::tap(const std::string& name) {
    auto obj = topmost(rt_.rt().stage(), name, true);
    if (!obj) return false;
    const auto b = obj->getBounds();
    rt_.stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
    // Lets work due now run between press and release without moving the clock.
    rt_.advance(0);
    rt_.stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    rt_.advance(0);
    return true;
}

} // namespace glimmer_test
