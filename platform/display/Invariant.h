#pragma once
#include <cstdio>
#include <cstdlib>

// Checks of the renderer's threading rules, on in debug and sanitizer builds (where a broken rule is worth a stop),
// compiled out of release builds, whose frames they would slow.
#if !defined(NDEBUG) || defined(GLIMMER_SANITIZE) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GLIMMER_INVARIANTS 1
#define GLIMMER_INVARIANT(cond, what)                                                                                \
    do {                                                                                                             \
        if (!(cond)) {                                                                                               \
            std::fprintf(stderr, "%s:%d: broken invariant: %s\n", __FILE__, __LINE__, what);                       \
            std::abort();                                                                                            \
        }                                                                                                            \
    } while (0)
#else
#define GLIMMER_INVARIANTS 0
#define GLIMMER_INVARIANT(cond, what) \
    do {                              \
    } while (0)
#endif
