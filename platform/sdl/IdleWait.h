#pragma once
#include <SDL.h>

#include <cstdint>

namespace platform {
class Loop;
}

namespace platform::sdl {

// The desktop loop's sleep between passes is SDL's own wait, which ends as soon as the window has input (so that a
// move is drawn when it comes, not when a timeout runs out) and, through the loop's waker, as soon as another thread
// posts work. Without an event type of its own it falls back to the loop's wait for posts.
class IdleWait {
public:
    explicit IdleWait(Loop& loop);
    ~IdleWait();
    IdleWait(const IdleWait&) = delete;
    IdleWait& operator=(const IdleWait&) = delete;

    // Sleeps at most `ms`, less when input comes or work is posted.
    void wait(int64_t ms);

private:
    static constexpr Uint32 kNoEvent = static_cast<Uint32>(-1);
    Loop& loop_;
    Uint32 wake_;
};

} // namespace platform::sdl
