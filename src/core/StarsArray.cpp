/*
 * Counts the score thresholds a score has reached: with 100, 200 and 300, a score of 200 earns two
 * stars.
 */
#include "core/StarsArray.h"

namespace tapfall {

int StarsArray::GetEarnedStars(int score) const {
    int stars = 0;
    for (int t : thresholds)
        if (t <= score) ++stars;
    return stars;
}

void ReadJson(const engine::JsonReader& r, StarsArray& out) { r.Read(out.thresholds); }

engine::Json WriteJson(const StarsArray& v) { return engine::ToJson(v.thresholds); }

}  // namespace tapfall
