#pragma once
// The loop's clock. Scaled values follow timeScale; unscaled ones are real frame time.
#include <cstdint>

namespace tapfall::engine {

struct Time {
    double time = 0;               // scaled seconds since the engine started
    double deltaTime = 0;          // scaled seconds of this frame
    double unscaledTime = 0;       // real seconds since the engine started
    double unscaledDeltaTime = 0;  // real seconds of this frame
    double fixedTime = 0;          // scaled time of the last fixed step
    double timeScale = 1;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;  // a long frame (a stall, a debugger) counts as at most this
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace tapfall::engine
