#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/events/Event.h"

namespace platform {

namespace detail {
struct Slot {
    std::function<void(Event&)> fn;
    std::weak_ptr<const void> owner;
    bool hasOwner = false;
    bool alive = true;
};
} // namespace detail

// Ends the delivery of one listener. Copyable; disconnecting twice is harmless.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::Slot> s) : slot_(std::move(s)) {}
    void disconnect() {
        if (auto s = slot_.lock()) s->alive = false;
        slot_.reset();
    }
    bool connected() const {
        auto s = slot_.lock();
        return s && s->alive;
    }

private:
    std::weak_ptr<detail::Slot> slot_;
};

// Disconnects on destruction: an owner that keeps it as a member is never called after it died.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::move(o.c_)) { o.c_ = Connection(); }
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.disconnect();
            c_ = std::move(o.c_);
            o.c_ = Connection();
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { c_.disconnect(); }
    void disconnect() { c_.disconnect(); }
    bool connected() const { return c_.connected(); }

private:
    Connection c_;
};

// A bag of connections that all end together (typically a component's member).
class Connections {
public:
    void add(Connection c) { list_.emplace_back(std::move(c)); }
    Connections& operator+=(Connection c) {
        add(std::move(c));
        return *this;
    }
    void clear() { list_.clear(); }

private:
    std::vector<ScopedConnection> list_;
};

// Synchronous event delivery by type name.
// Rules while a dispatch runs: a listener removed during the dispatch is not called if its turn has not come;
// a listener added during the dispatch is first called by the next dispatch. Lists are purged after the
// outermost dispatch, never while they are walked.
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
    std::unordered_map<std::string, std::vector<std::shared_ptr<detail::Slot>>> listeners_;
    int depth_ = 0;
    bool needsPurge_ = false;
};

} // namespace platform
