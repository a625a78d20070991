#pragma once
#include <string>

namespace platform {

class EventDispatcher;

// Base of every event. Mouse events bubble from their target up through its parents; other events do not.
struct Event {
    explicit Event(std::string t, bool bubbles_ = false) : type(std::move(t)), bubbles(bubbles_) {}
    virtual ~Event() = default;
    std::string type;
    bool bubbles = false;
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;
    bool propagationStopped = false;
    void stopPropagation() { propagationStopped = true; }
    // A listener that takes over what the runtime would otherwise do (see events::BACK) says so here.
    bool defaultPrevented = false;
    void preventDefault() { defaultPrevented = true; }
};

struct MouseEvent : Event {
    MouseEvent(std::string t, double sx, double sy) : Event(std::move(t), true), stageX(sx), stageY(sy) {}
    double stageX = 0, stageY = 0;
    double localX = 0, localY = 0; // in the current target's coordinates
};

namespace events {
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr const char* MOUSE_DOWN = "mouseDown";
inline constexpr const char* MOUSE_MOVE = "mouseMove";
inline constexpr const char* MOUSE_UP = "mouseUp";
inline constexpr const char* RELEASE_OUTSIDE = "releaseOutside";
inline constexpr const char* ACTIVATE = "activate";
inline constexpr const char* DEACTIVATE = "deactivate";
inline constexpr const char* RESIZE = "resize";
// The runtime's network-change notification, sent on the stage.
inline constexpr const char* NETWORK_CHANGE = "networkChange";
// The device's back button (Escape on the desktop), sent on the stage unless an ad overlay took it. A listener that
// acts on it prevents the default; nothing else happens either way.
inline constexpr const char* BACK = "back";
} // namespace events

} // namespace platform
