#pragma once
// Score thresholds of a level's stars, ascending. JSON: a plain list [100, 200, 300].
#include <vector>

#include "engine/Json.h"

namespace tapfall {

struct StarsArray {
    std::vector<int> thresholds;

    // The number of thresholds reached by the score; not capped at 3.
    int GetEarnedStars(int score) const;

    size_t size() const { return thresholds.size(); }
    int operator[](size_t i) const { return thresholds[i]; }
    bool operator==(const StarsArray&) const = default;
};

void ReadJson(const engine::JsonReader& r, StarsArray& out);
engine::Json WriteJson(const StarsArray& v);

}  // namespace tapfall
