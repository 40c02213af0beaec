#pragma once
// Development tool: makes the time source pretend that it is `date` ("yyyy-MM-dd HH:mm:ss"), to try
// the daily reward or the life refill on another day. Works only where TimeSettings.allowTestDate is on.
#include <string>

#include "engine/Component.h"

namespace tapfall {

class TestDate : public engine::Component {
  public:
    std::string date;

    // Hands the date to the time source and asks it for the time again.
    void OnEnable() override;

    template <class V>
    static void Describe(V& v) {
        v("date", &TestDate::date);
    }
};

}  // namespace tapfall
