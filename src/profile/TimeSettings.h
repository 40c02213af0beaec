#pragma once
// Where the app's clock comes from ("Settings/TimeSettings").
#include <string>

namespace tapfall {

struct TimeSettings {
    static constexpr const char* kPath = "Settings/TimeSettings";

    // HTTP or HTTPS address answering a GET with the current date-time text; "" = the device's local time.
    std::string endpoint;
    double timeoutSeconds = 5;  // a query that takes longer counts as failed
    int maxBodyBytes = 256;     // a longer answer is not a date-time
    // Honour ServerTime's TestDate override (development runs only).
    bool allowTestDate = false;

    bool operator==(const TimeSettings&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("endpoint", &TimeSettings::endpoint);
        v("timeoutSeconds", &TimeSettings::timeoutSeconds);
        v("maxBodyBytes", &TimeSettings::maxBodyBytes);
        v("allowTestDate", &TimeSettings::allowTestDate);
    }
};

}  // namespace tapfall
