#include "platform/sdl/IdleWait.h"

#include <chrono>

#include "platform/loop/Loop.h"

namespace platform::sdl {

IdleWait::IdleWait(Loop& loop) : loop_(loop), wake_(SDL_RegisterEvents(1)) {
    if (wake_ == kNoEvent) return;
    loop_.setWaker([type = wake_] {
        SDL_Event ev{};
        ev.type = type;
        SDL_PushEvent(&ev);
    });
}

IdleWait::~IdleWait() { loop_.setWaker(nullptr); }

void IdleWait::wait(int64_t ms) {
    if (wake_ == kNoEvent) {
        loop_.waitForPost(std::chrono::milliseconds(ms));
        return;
    }
    // A post whose wake the input step already took from SDL's queue still waits in the loop's own queue.
    if (!loop_.hasPosted()) SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
}

} // namespace platform::sdl
