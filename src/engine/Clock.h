#pragma once
// The device's clock: local date-time and a monotonic reading. Injected into the engine so the
// headless back end can move it by hand; nothing else in the game reads the wall clock.
#include <memory>

#include "engine/DateTime.h"

namespace tapfall::engine {

class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    virtual DateTime Now() const = 0;        // local date-time
    virtual double Monotonic() const = 0;    // seconds from an arbitrary origin, never goes back
};

// The real clock of the machine (local time zone).
class SystemClock final : public DeviceClock {
public:
    DateTime Now() const override;
    double Monotonic() const override;
};

// A clock that moves only when told to.
class VirtualClock final : public DeviceClock {
public:
    explicit VirtualClock(DateTime start = DateTime::FromCivil(2026, 1, 1, 12, 0, 0)) : now_(start) {}
    DateTime Now() const override { return now_; }
    double Monotonic() const override { return monotonic_; }
    void Set(DateTime t) { now_ = t; }
    void Advance(double seconds) { now_ = now_.AddSeconds(seconds); monotonic_ += seconds; }

private:
    DateTime now_;
    double monotonic_ = 0;
};

}  // namespace tapfall::engine
