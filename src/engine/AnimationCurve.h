#pragma once
// A float curve over time: keys with in and out tangents, cubic Hermite between keys, clamped before the
// first and after the last key. An infinite tangent makes a step (the left key's value holds until the
// next key).
//
// JSON forms:
//   [[t, v], ...]                        tangents made smooth automatically (monotone between keys)
//   [[t, v, in, out], ...]               explicit tangents
//   [{"t": 0, "v": 1, "in": 0, "out": 0}, ...]   "in"/"out" optional (absent: automatic), or "step"
#include <limits>
#include <vector>

#include "engine/Json.h"

namespace tapfall::engine {

class AnimationCurve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
        bool operator==(const Key&) const = default;
    };
    static constexpr float kStep = std::numeric_limits<float>::infinity();

    AnimationCurve() = default;
    // Keys are sorted by time; tangents are taken as given.
    explicit AnimationCurve(std::vector<Key> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Zero slopes at both ends: v0 + (v1 - v0) * (3s² - 2s³).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // Adds a key (kept in time order) with tangents chosen by SmoothTangents around it; returns its index.
    int AddKey(float time, float value);
    // Recomputes automatic tangents of every key: monotone cubic (no overshoot between keys), ends
    // following the neighbouring segment.
    void SmoothTangents();
    void SmoothTangents(int index);

    float Evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }
    int length() const { return int(keys_.size()); }
    bool empty() const { return keys_.empty(); }
    float StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }
    bool operator==(const AnimationCurve&) const = default;

private:
    void Sort();
    std::vector<Key> keys_;
};

void ReadJson(const JsonReader& r, AnimationCurve& out);
// Writes the explicit-tangent array form ([[t, v, in, out], ...], with "step" for infinite tangents).
Json WriteJson(const AnimationCurve& curve);

}  // namespace tapfall::engine
