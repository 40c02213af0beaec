#pragma once
// A calendar date and time of day, counted in 100-nanosecond ticks from 0001-01-01 00:00:00.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tapfall::engine {

struct DateTime {
    int64_t ticks = 0;

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Seconds since 1970-01-01 00:00:00 (no time zone is applied).
    static DateTime FromUnixSeconds(double seconds);
    double ToUnixSeconds() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return int((ticks % kTicksPerDay) / (3600 * kTicksPerSecond)); }
    int Minute() const { return int((ticks % (3600 * kTicksPerSecond)) / (60 * kTicksPerSecond)); }
    int Second() const { return int((ticks % (60 * kTicksPerSecond)) / kTicksPerSecond); }
    DateTime Date() const { return {ticks - ticks % kTicksPerDay}; }
    // Days since 0001-01-01: two times on the same calendar day share it.
    int64_t DayNumber() const { return ticks / kTicksPerDay; }

    DateTime AddSeconds(double s) const { return {ticks + int64_t(s * double(kTicksPerSecond))}; }
    double SecondsSince(DateTime earlier) const { return double(ticks - earlier.ticks) / double(kTicksPerSecond); }

    // The one stored text form: "yyyy-MM-dd HH:mm:ss" with seconds fraction when it is not whole
    // ("2026-12-22 22:34:18.5"). Parse reads exactly that form back.
    std::string ToString() const;
    static std::optional<DateTime> Parse(std::string_view text);
    // The zero date-time (0001-01-01 00:00:00) and its text.
    static constexpr DateTime Zero() { return {0}; }
    static const char* ZeroText() { return "0001-01-01 00:00:00"; }

    constexpr auto operator<=>(const DateTime&) const = default;
};

}  // namespace tapfall::engine
