#pragma once
#include <optional>
#include <string>

#include "platform/events/Event.h"

namespace platform {
class EventDispatcher;
}

// An application event: a type name and, on "LOAD_FILE" only, the page to show. Application events do not bubble,
// cannot be cancelled and carry no other data; the extra constructor arguments are accepted and ignored.
struct CustomEvent : platform::Event {
    explicit CustomEvent(const std::string& type, bool bubbles = false, bool cancelable = false, const void* data = nullptr)
        : platform::Event(type, false) {
        (void)bubbles;
        (void)cancelable;
        (void)data;
    }
    std::optional<double> ColoringPageNumber;

    static constexpr const char* LOAD_FILE = "LOAD_FILE";
    static constexpr const char* CLOSE_COLORINGBOOK = "CLOSE_COLORINGBOOK";
    static constexpr const char* CLOSE_LANGUAGE = "CLOSE_LANGUAGE";
    static constexpr const char* CLOSE_PROMOTION = "CLOSE_PROMOTION";
    static constexpr const char* CLOSE_RATING = "CLOSE_RATING";
    static constexpr const char* CLOSE_LEAVE = "CLOSE_LEAVE";
    static constexpr const char* CLOSE_GALLERY = "CLOSE_GALLERY";
    static constexpr const char* CLOSE_AFF = "CLOSE_AFF";
    static constexpr const char* LOADED_ASSETS = "LOADED_ASSETS";
    static constexpr const char* CHANGE_CONNECTION = "CHANGE_CONNECTION";
    static constexpr const char* CHANGE_RULES_BANNER = "CHANGE_RULES_BANNER";
    static constexpr const char* OPEN_COLORINGBOOK = "OPEN_COLORINGBOOK";
    static constexpr const char* OPEN_PROMOTION = "OPEN_PROMOTION";
    static constexpr const char* OPEN_RATING = "OPEN_RATING";
    static constexpr const char* HIDE_BANNER = "HIDE_BANNER";
    static constexpr const char* SHOW_BANNER = "SHOW_BANNER";
};

// The second event type of the same shape; "SELECTED_LEVEL" is its one type name in use.
struct LoadLevelEvent : platform::Event {
    explicit LoadLevelEvent(const std::string& type, bool bubbles = false, bool cancelable = false, const void* data = nullptr)
        : platform::Event(type, false) {
        (void)bubbles;
        (void)cancelable;
        (void)data;
    }
    static constexpr const char* SELECTED_LEVEL = "SELECTED_LEVEL";
};

// Sends an application event on the stage of the installed runtime; every handler has run when it returns.
void SendOnStage(platform::Event& e);
void SendOnStage(const std::string& type);
