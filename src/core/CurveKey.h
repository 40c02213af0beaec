#pragma once
// One key of a float curve over time: JSON [time, value] or [time, value, inTangent, outTangent].
// Kept as plain keys until the engine has a curve type to evaluate them with.
#include "engine/Json.h"

namespace tapfall {

struct CurveKey {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    bool operator==(const CurveKey&) const = default;
};

void ReadJson(const engine::JsonReader& r, CurveKey& out);
engine::Json WriteJson(const CurveKey& v);

}  // namespace tapfall
