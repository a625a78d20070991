#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/events/Event.h"
#include "platform/loop/Subscribers.h"

namespace platform {

// Synchronous event delivery by type name. While a dispatch runs, the listeners of each type follow the rules of
// Subscribers: one removed during the dispatch is not called if its turn has not come; one added during the
// dispatch is first called by the next dispatch.
class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    Connection addEventListener(const std::string& type, Listener fn);
    // Delivery also ends when `owner` has died.
    Connection addEventListener(const std::string& type, Listener fn, std::weak_ptr<const void> owner);
    void removeAllListeners(const std::string& type);
    bool hasEventListener(const std::string& type) const;

    // Delivers to this object's listeners only (no bubbling); sets target when unset.
    void dispatchEvent(Event& e);
    // Convenience: dispatches a plain event of this type.
    void dispatchEvent(const std::string& type);

protected:
    void deliver(Event& e);

private:
    std::unordered_map<std::string, Subscribers<Listener>> listeners_;
};

} // namespace platform
