#include "engine/Random.h"

namespace tapfall::engine {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Plain modulo of a 64-bit draw: the bias is far below anything a level can show, and the
    // result does not depend on the standard library's distribution code.
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(gen_() % span));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    double u = double(gen_() >> 11) / double((uint64_t(1) << 53) - 1);  // [0, 1]
    return float(min + (max - min) * u);
}

}  // namespace tapfall::engine
