#pragma once
// Multicast callback lists. Subscribing returns a connection that unsubscribes; a callback may
// unsubscribe itself or any other while the event is being raised (it is then not called again).
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tapfall::engine {

namespace detail {
struct EventSlotBase {
    bool alive = true;
    virtual ~EventSlotBase() = default;
};
}  // namespace detail

// Handle of one subscription. Disconnect is idempotent; dropping the handle does not unsubscribe
// (hold a ScopedConnection for that).
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::EventSlotBase> s) : slot_(std::move(s)) {}
    void Disconnect() {
        if (auto s = slot_.lock()) s->alive = false;
        slot_.reset();
    }
    bool Connected() const {
        auto s = slot_.lock();
        return s && s->alive;
    }

private:
    std::weak_ptr<detail::EventSlotBase> slot_;
};

// Unsubscribes when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::move(o.c_)) { o.c_ = {}; }
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) { c_.Disconnect(); c_ = std::move(o.c_); o.c_ = {}; }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { c_.Disconnect(); }
    void Disconnect() { c_.Disconnect(); }

private:
    Connection c_;
};

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    // A copy of an object does not take over who listens to the original.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    Connection Subscribe(Callback cb) {
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(cb);
        Prune();
        slots_.push_back(slot);
        return Connection(slot);
    }
    Connection operator+=(Callback cb) { return Subscribe(std::move(cb)); }

    // Calls every subscriber in subscription order. Subscribers added during the call are not called
    // this time; subscribers removed during the call are skipped.
    void Invoke(Args... args) {
        auto snapshot = slots_;
        for (auto& s : snapshot)
            if (s->alive) s->fn(args...);
        Prune();
    }
    void operator()(Args... args) { Invoke(args...); }

    void Clear() {
        for (auto& s : slots_) s->alive = false;
        slots_.clear();
    }
    size_t Count() const {
        return size_t(std::count_if(slots_.begin(), slots_.end(), [](auto& s) { return s->alive; }));
    }

private:
    struct Slot : detail::EventSlotBase {
        Callback fn;
    };
    void Prune() {
        slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](auto& s) { return !s->alive; }), slots_.end());
    }
    std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace tapfall::engine
