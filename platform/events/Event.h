#pragma once
#include <cstdint>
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

// A finger on a touch screen. The backend numbers the fingers; a number stays one finger's from its begin to its
// end. The primary touch point (the first finger down while no other is) also acts as the pointer, so it sends the
// mouse events as well.
struct TouchEvent : MouseEvent {
    TouchEvent(std::string t, int64_t id, bool primary, double sx, double sy)
        : MouseEvent(std::move(t), sx, sy), touchPointID(id), isPrimaryTouchPoint(primary) {}
    int64_t touchPointID = 0;
    bool isPrimaryTouchPoint = false;
};

namespace events {
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr const char* MOUSE_DOWN = "mouseDown";
inline constexpr const char* MOUSE_MOVE = "mouseMove";
inline constexpr const char* MOUSE_UP = "mouseUp";
inline constexpr const char* RELEASE_OUTSIDE = "releaseOutside";
inline constexpr const char* TOUCH_BEGIN = "touchBegin";
inline constexpr const char* TOUCH_MOVE = "touchMove";
inline constexpr const char* TOUCH_END = "touchEnd";
// A finger lifted off the object it was put down on: sent to that object after the end.
inline constexpr const char* TOUCH_RELEASE_OUTSIDE = "touchReleaseOutside";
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
