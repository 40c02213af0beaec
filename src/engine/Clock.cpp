/*
 * Builds the local date-time and the monotonic seconds from the standard clocks.
 */
#include "engine/Clock.h"

#include <chrono>
#include <ctime>

namespace tapfall::engine {

DateTime SystemClock::Now() const {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto frac = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1'000'000;
    // tm counts years from 1900 and months from 0, so March 2026 arrives as 126 and 2.
    DateTime d = DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec);
    // Ten ticks make a microsecond: 250,000 microseconds add 2,500,000 ticks.
    d.ticks += frac * 10;
    return d;
}

double SystemClock::Monotonic() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace tapfall::engine
