/*
 * Keeps one subscriber list for each event type name and calls the listeners synchronously, before
 * the dispatch returns. Both dispatch overloads end in deliver, which does the calling.
 */
#include "platform/events/EventDispatcher.h"

namespace platform {

Connection EventDispatcher::addEventListener(const std::string& type, Listener fn) {
    return listeners_[type].add(std::move(fn));
}

Connection EventDispatcher::addEventListener(const std::string& type, Listener fn, std::weak_ptr<const void> owner) {
    return listeners_[type].add(std::move(fn), std::move(owner));
}

void EventDispatcher::removeAllListeners(const std::string& type) {
    // Looking up with find keeps an unknown type from gaining an empty list, as operator[] would
    // give it.
    auto it = listeners_.find(type);
    if (it != listeners_.end()) it->second.disconnectAll();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    return it != listeners_.end() && it->second.any();
}

void EventDispatcher::dispatchEvent(const std::string& type) {
    Event e(type);
    dispatchEvent(e);
}

void EventDispatcher::dispatchEvent(Event& e) {
    // A target that is already set stays, so an event passed on by another object still names its
    // origin.
    if (!e.target) e.target = this;
    deliver(e);
}

void EventDispatcher::deliver(Event& e) {
    auto it = listeners_.find(e.type);
    if (it == listeners_.end()) return;
    e.currentTarget = this;
    // Map nodes stay put when listeners add types, so the list outlives the walk.
    it->second.walk([&](Listener& fn) {
        fn(e);
        // A listener may dispatch this same event on another object, which changes currentTarget;
        // the next listener must see this one again.
        e.currentTarget = this;
    });
}

} // namespace platform
