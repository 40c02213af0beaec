/*
 * Builds, evaluates and serializes float curves made of cubic Hermite segments. The constructor
 * and AddKey keep the keys in time order, which the binary searches in AddKey and Evaluate rely
 * on. Tangents are slopes in value per unit of time, so Evaluate scales them by the segment's
 * duration before blending. Reading JSON fills in tangents that were left out from a smoothed copy
 * of the curve, while writing spells out both tangents so that a reload does not smooth them
 * again.
 */
#include "engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace tapfall::engine {

AnimationCurve::AnimationCurve(std::vector<Key> keys) : keys_(std::move(keys)) { Sort(); }

void AnimationCurve::Sort() {
    // Stable, so keys sharing a time keep their given order. That order is a jump: with (1, 5)
    // then (1, 9) inside a curve, Evaluate(1) continues from 9.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times give slope 0 instead of a division by zero. With the secant as tangent at both
    // ends the cubic becomes a straight line.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

int AnimationCurve::AddKey(float time, float value) {
    // upper_bound places the new key after existing ones with the same time.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    int index = int(it - keys_.begin());
    keys_.insert(it, Key{time, value, 0, 0});
    // A tangent depends on the adjacent keys alone, so the new key and its two neighbours are
    // enough. Explicit tangents on those neighbours are overwritten.
    for (int i = std::max(0, index - 1); i <= std::min(length() - 1, index + 1); ++i) SmoothTangents(i);
    return index;
}

void AnimationCurve::SmoothTangents() {
    for (int i = 0; i < length(); ++i) SmoothTangents(i);
}

void AnimationCurve::SmoothTangents(int i) {
    if (i < 0 || i >= length()) return;
    Key& k = keys_[size_t(i)];
    // Slope between two keys, with their distance handed back in h; keys at the same time give 0.
    auto secant = [&](int a, int b, float& h) {
        h = keys_[size_t(b)].time - keys_[size_t(a)].time;
        return h > 0 ? (keys_[size_t(b)].value - keys_[size_t(a)].value) / h : 0.f;
    };
    float m = 0;
    bool hasLeft = i > 0, hasRight = i + 1 < length();
    if (hasLeft && hasRight) {
        float h0, h1;
        // Slopes 1 and 3 over equal spans of 1 give m = 6 / (3/1 + 3/3) = 1.5, below the plain
        // average of 2. Slopes of opposite sign leave m at 0.
        float d0 = secant(i - 1, i, h0), d1 = secant(i, i + 1, h1);
        // A turning point stays flat and the weighted harmonic mean keeps each segment monotone.
        if (h0 > 0 && h1 > 0 && d0 * d1 > 0) m = 3 * (h0 + h1) / ((2 * h1 + h0) / d0 + (h1 + 2 * h0) / d1);
    } else if (hasLeft) {
        float h;
        m = secant(i - 1, i, h);
    } else if (hasRight) {
        float h;
        m = secant(i, i + 1, h);
    }
    // A lone key has no neighbour and gets 0.
    k.inTangent = k.outTangent = m;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    // These two returns also guarantee that the search below finds a key on both sides of the
    // time.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& k1 = *it;
    const Key& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    // Tested before the blend, where an infinite tangent would produce infinity or NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Between (0, 0) and (2, 10) with flat tangents, time 0.5 gives s = 0.25, h01 = 0.15625 and
    // the value 1.5625.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

namespace {
// A tangent: a number, or "step" for a held value.
float ReadTangent(const JsonReader& r) {
    if (r.value().is_string()) {
        if (r.As<std::string>() != "step") r.Fail("expected a number or \"step\"");
        return AnimationCurve::kStep;
    }
    return r.As<float>();
}
// JSON has no number for infinity, hence the word.
Json WriteTangent(float t) { return std::isinf(t) ? Json("step") : WriteJson(t); }
}  // namespace

void ReadJson(const JsonReader& r, AnimationCurve& out) {
    r.Expect(Json::value_t::array, "an array of curve keys");
    std::vector<AnimationCurve::Key> keys;
    // Two flags per key: 2i for the in tangent, 2i + 1 for the out tangent.
    std::vector<bool> automatic;
    for (size_t i = 0; i < r.Size(); ++i) {
        JsonReader k = r.At(i);
        AnimationCurve::Key key;
        bool autoIn = true, autoOut = true;
        if (k.IsArray()) {
            if (k.Size() != 2 && k.Size() != 4) k.Fail("expected a key [time, value] or [time, value, in, out]");
            k.At(0).Read(key.time);
            k.At(1).Read(key.value);
            if (k.Size() == 4) {
                key.inTangent = ReadTangent(k.At(2));
                key.outTangent = ReadTangent(k.At(3));
                autoIn = autoOut = false;
            }
        } else if (k.IsObject()) {
            k.RejectUnknown({"t", "v", "in", "out"});
            k.Required("t", key.time);
            k.Required("v", key.value);
            if (k.Has("in")) key.inTangent = ReadTangent(k["in"]), autoIn = false;
            if (k.Has("out")) key.outTangent = ReadTangent(k["out"]), autoOut = false;
        } else {
            k.Fail("expected a key [time, value] or {\"t\": .., \"v\": ..}");
        }
        if (!std::isfinite(key.time) || !std::isfinite(key.value)) k.Fail("time and value must be finite");
        // Equal times pass, which allows a jump between two values.
        if (!keys.empty() && key.time < keys.back().time) k.Fail("keys must be in time order");
        keys.push_back(key);
        automatic.push_back(autoIn);
        automatic.push_back(autoOut);
    }
    // The keys are already in order, so sorting the copy moves nothing and its indexes match.
    // Explicit tangents survive in keys: {"t": 1, "v": 2, "out": 0} takes its in tangent from the
    // copy and keeps out at 0.
    AnimationCurve smooth(keys);
    smooth.SmoothTangents();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (automatic[2 * i]) keys[i].inTangent = smooth.keys()[i].inTangent;
        if (automatic[2 * i + 1]) keys[i].outTangent = smooth.keys()[i].outTangent;
    }
    out = AnimationCurve(std::move(keys));
}

Json WriteJson(const AnimationCurve& curve) {
    Json a = Json::array();
    for (auto& k : curve.keys())
        a.push_back(Json::array({WriteJson(k.time), WriteJson(k.value), WriteTangent(k.inTangent), WriteTangent(k.outTangent)}));
    return a;
}

}  // namespace tapfall::engine
