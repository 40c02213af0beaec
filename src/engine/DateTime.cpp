/*
 * Converts the tick count to and from calendar fields, Unix seconds and the stored text. Calendar
 * work goes through the chrono day count, which starts at 1970, so kEpochDays is added on the way
 * in and taken off on the way out. ToString cuts trailing zeros from the fraction and Parse pads
 * them back.
 */
#include "engine/DateTime.h"

#include <chrono>
#include <cstdio>

namespace tapfall::engine {

namespace {
using namespace std::chrono;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = 719162;

int64_t DaysFromCivil(int y, int m, int d) {
    auto days = sys_days(year{y} / month{unsigned(m)} / day{unsigned(d)}).time_since_epoch().count();
    return int64_t(days) + kEpochDays;
}
year_month_day Civil(int64_t ticks) {
    // The division drops the time of day. Tick 0 gives day -719162, which chrono turns into
    // 0001-01-01.
    int64_t days = ticks / DateTime::kTicksPerDay - kEpochDays;
    return year_month_day(sys_days(std::chrono::days(days)));
}
}  // namespace

DateTime DateTime::FromCivil(int y, int mo, int d, int h, int mi, int s) {
    return {DaysFromCivil(y, mo, d) * kTicksPerDay + (int64_t(h) * 3600 + int64_t(mi) * 60 + s) * kTicksPerSecond};
}

DateTime DateTime::FromUnixSeconds(double seconds) {
    return {kEpochDays * kTicksPerDay + int64_t(seconds * double(kTicksPerSecond))};
}

double DateTime::ToUnixSeconds() const { return double(ticks - kEpochDays * kTicksPerDay) / double(kTicksPerSecond); }

int DateTime::Year() const { return int(Civil(ticks).year()); }
int DateTime::Month() const { return int(unsigned(Civil(ticks).month())); }
int DateTime::Day() const { return int(unsigned(Civil(ticks).day())); }

std::string DateTime::ToString() const {
    char buf[64];
    int64_t frac = ticks % kTicksPerSecond;
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                          Second());
    if (frac != 0) {
        char fb[16];
        // The leading zeros keep the place value: 500,000 ticks print as "0500000" and are cut to
        // "05", while 5,000,000 become "5".
        std::snprintf(fb, sizeof fb, "%07lld", static_cast<long long>(frac));
        std::string f(fb);
        while (!f.empty() && f.back() == '0') f.pop_back();
        std::snprintf(buf + n, sizeof buf - size_t(n), ".%s", f.c_str());
    }
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    int y, mo, d, h, mi, s, consumed = 0;
    std::string t(text);
    if (std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &consumed) != 6) return {};
    // The widths in the scan are only maxima, so "2026-1-2 3:04:05" also yields six fields. The
    // full form is exactly 19 characters.
    if (consumed != 19) return {};
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
        return {};
    // A negative day becomes 0, which ok() refuses together with dates such as 30 February.
    year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(std::max(d, 0))}};
    if (!ymd.ok()) return {};
    DateTime dt = FromCivil(y, mo, d, h, mi, s);
    size_t pos = size_t(consumed);
    if (pos < t.size()) {
        if (t[pos] != '.' || pos + 1 >= t.size() || t.size() - pos - 1 > 7) return {};
        int64_t frac = 0;
        size_t digits = 0;
        for (size_t i = pos + 1; i < t.size(); ++i, ++digits) {
            if (t[i] < '0' || t[i] > '9') return {};
            frac = frac * 10 + (t[i] - '0');
        }
        // "5" was read as 5 with one digit; six more multiplications make it 5,000,000 ticks.
        for (; digits < 7; ++digits) frac *= 10;
        dt.ticks += frac;
    }
    return dt;
}

}  // namespace tapfall::engine
