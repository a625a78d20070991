#pragma once
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace detail {
// One listener's life: ended by its connection, or by the death of the owner it was added with.
struct Subscription {
    std::weak_ptr<const void> owner;
    bool hasOwner = false;
    bool alive = true;
    bool live() const { return alive && (!hasOwner || !owner.expired()); }
};
} // namespace detail

// Ends the delivery of one listener. Copyable; disconnecting twice is harmless.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::Subscription> s) : slot_(std::move(s)) {}
    void disconnect() {
        if (auto s = slot_.lock()) s->alive = false;
        slot_.reset();
    }
    bool connected() const {
        auto s = slot_.lock();
        return s && s->alive;
    }

private:
    std::weak_ptr<detail::Subscription> slot_;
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

// The listeners of one kind of call (the loop's frame handlers, one event type of a dispatcher), safe to change
// while they are called: a listener removed during a walk is not called if its turn has not come; a listener
// added during a walk is first called by the next walk. Ended listeners are dropped after the outermost walk,
// never while the list is walked.
template <class Fn>
class Subscribers {
public:
    Connection add(Fn fn) {
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(fn);
        slots_.push_back(slot);
        return Connection(slot);
    }
    // Delivery also ends when `owner` has died.
    Connection add(Fn fn, std::weak_ptr<const void> owner) {
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(fn);
        slot->owner = std::move(owner);
        slot->hasOwner = true;
        slots_.push_back(slot);
        return Connection(slot);
    }
    void disconnectAll() {
        for (auto& s : slots_) s->alive = false;
        needsPurge_ = true;
    }
    bool any() const { return std::any_of(slots_.begin(), slots_.end(), [](const auto& s) { return s->live(); }); }

    // Calls `call(fn)` for every live listener, in the order they were added.
    template <class Call>
    void walk(Call&& call) {
        // Snapshot: the list may change while listeners run.
        const std::vector<std::shared_ptr<Slot>> snapshot = slots_;
        ++depth_;
        for (const auto& s : snapshot) {
            if (!s->live()) {
                s->alive = false;
                needsPurge_ = true;
                continue;
            }
            auto fn = s->fn; // the listener may disconnect itself
            call(fn);
        }
        --depth_;
        if (depth_ == 0 && needsPurge_) {
            needsPurge_ = false;
            slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s->alive; }),
                         slots_.end());
        }
    }

private:
    struct Slot : detail::Subscription {
        Fn fn;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    int depth_ = 0;
    bool needsPurge_ = false;
};

} // namespace platform
