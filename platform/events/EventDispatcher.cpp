#include "platform/events/EventDispatcher.h"

#include <algorithm>

namespace platform {

Connection EventDispatcher::addEventListener(const std::string& type, Listener fn) {
    auto slot = std::make_shared<detail::Slot>();
    slot->fn = std::move(fn);
    listeners_[type].push_back(slot);
    return Connection(slot);
}

Connection EventDispatcher::addEventListener(const std::string& type, Listener fn, std::weak_ptr<const void> owner) {
    auto slot = std::make_shared<detail::Slot>();
    slot->fn = std::move(fn);
    slot->owner = std::move(owner);
    slot->hasOwner = true;
    listeners_[type].push_back(slot);
    return Connection(slot);
}

void EventDispatcher::removeAllListeners(const std::string& type) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    for (auto& s : it->second) s->alive = false;
    needsPurge_ = true;
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [](const auto& s) {
        return s->alive && (!s->hasOwner || !s->owner.expired());
    });
}

void EventDispatcher::dispatchEvent(const std::string& type) {
    Event e(type);
    dispatchEvent(e);
}

void EventDispatcher::dispatchEvent(Event& e) {
    if (!e.target) e.target = this;
    deliver(e);
}

void EventDispatcher::deliver(Event& e) {
    auto it = listeners_.find(e.type);
    if (it == listeners_.end()) return;
    // Snapshot: the list may change while listeners run.
    std::vector<std::shared_ptr<detail::Slot>> snapshot = it->second;
    e.currentTarget = this;
    ++depth_;
    for (auto& s : snapshot) {
        if (!s->alive) {
            needsPurge_ = true;
            continue;
        }
        if (s->hasOwner && s->owner.expired()) {
            s->alive = false;
            needsPurge_ = true;
            continue;
        }
        auto fn = s->fn; // the listener may disconnect itself
        fn(e);
        e.currentTarget = this;
    }
    --depth_;
    if (depth_ == 0 && needsPurge_) {
        needsPurge_ = false;
        for (auto& [type, list] : listeners_) {
            list.erase(std::remove_if(list.begin(), list.end(), [](const auto& s) { return !s->alive; }), list.end());
        }
    }
}

} // namespace platform
