#pragma once
#include <functional>

#include "platform/events/EventDispatcher.h"

// Runs `then` once the stage size is settled: at once when some content has already handled the first resize,
// otherwise at the first resize, after setting top-left alignment without scaling and applying the stage size rule.
// `pending` holds the resize subscription (its owner's member, so that a dead owner is never called).
void WhenStageSized(platform::ScopedConnection& pending, std::function<void()> then);

// The stage size rule of the first resize: on Windows the stage's own size, elsewhere the smaller of the full-screen
// size and the screen's visible bounds; then portrait, the shorter side as width.
void ApplyFirstResizeRule();
