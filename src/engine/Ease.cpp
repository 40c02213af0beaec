/*
 * Evaluates the easing curves and translates them to and from names and numbers. Evaluate settles
 * both ends itself and hands only times strictly between 0 and 1 to Curve. The polynomial families
 * share three power helpers, and the bounce family is built from OutBounce. ParseEase searches the
 * same name table that EaseName indexes, and ReadJson takes either a name or a number.
 */
#include "engine/Ease.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/Json.h"
#include "engine/Math.h"

namespace tapfall::engine {

namespace {

// Position i holds the name of Ease(i), so a new ease must go in at the same place here and in the
// enum. A name left out at the end would still compile and leave an empty entry.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};

// Four arcs of the same steepness. Each later one shifts t to its own lowest point and lifts it so
// that neighbours meet at 1: at t = 2 / 2.75 the second arc gives 0.25 + 0.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Pow(float base, int n) {
    float r = 1.f;
    for (int i = 0; i < n; ++i) r *= base;
    return r;
}

// The polynomial families differ only by their power.
float InPow(float t, int n) {
    return Pow(t, n);
}
float OutPow(float t, int n) {
    return 1.f - Pow(1.f - t, n);
}
float InOutPow(float t, int n) {
    // The factor 2^(n-1) makes the halves meet at 0.5. For n = 3 and t = 0.5 the first form gives
    // 4 * 0.125 and the second 1 - 1 / 2.
    return t < 0.5f ? Pow(2.f, n - 1) * Pow(t, n) : 1.f - Pow(-2.f * t + 2.f, n) / 2.f;
}

float Curve(Ease ease, float t) {
    using mathf::Pi;
    constexpr float c1 = kBackOvershoot;
    constexpr float c2 = c1 * 1.525f;
    // InBack ends at c3 - c1, so c3 has to be c1 + 1 for the curve to reach 1.
    constexpr float c3 = c1 + 1.f;
    constexpr float c4 = 2.f * Pi / 3.f;
    constexpr float c5 = 2.f * Pi / 4.5f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * Pi / 2.f);
        case Ease::OutSine:
            return std::sin(t * Pi / 2.f);
        case Ease::InOutSine:
            return -(std::cos(Pi * t) - 1.f) / 2.f;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // Near t = 0 this is about 2^-10, not 0. The exact ends come from Evaluate.
            return std::exp2(10.f * t - 10.f);
        case Ease::OutExpo:
            return 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.f * t - 10.f) / 2.f : (2.f - std::exp2(-20.f * t + 10.f)) / 2.f;
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - (-2.f * t + 2.f) * (-2.f * t + 2.f)) + 1.f) / 2.f;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1.f + c3 * Pow(t - 1.f, 3) + c1 * Pow(t - 1.f, 2);
        case Ease::InOutBack:
            return t < 0.5f ? (Pow(2.f * t, 2) * ((c2 + 1.f) * 2.f * t - c2)) / 2.f
                            : (Pow(2.f * t - 2.f, 2) * ((c2 + 1.f) * (t * 2.f - 2.f) + c2) + 2.f) / 2.f;
        case Ease::InElastic:
            return -std::exp2(10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * c4);
        case Ease::OutElastic:
            return std::exp2(-10.f * t) * std::sin((t * 10.f - 0.75f) * c4) + 1.f;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::exp2(20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * c5)) / 2.f
                            : (std::exp2(-20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * c5)) / 2.f + 1.f;
        case Ease::InBounce:
            // Time and progress are both mirrored, which turns the closing bounces into opening
            // ones.
            return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    }
    // Reached only by a value that is no enumerator. It acts as Linear, the name EaseName gives
    // such a value.
    return t;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Folds only the letters A to Z, so the result does not depend on the locale.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

// The first test is a negated comparison so that a NaN time also gives 0 and does not reach the
// curve formulas.
float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve, so a finished tween lands exactly on its end value.
    if (!(t > 0.f)) return 0.f;
    if (t >= 1.f) return 1.f;
    return Curve(ease, t);
}

std::string_view EaseName(Ease ease) {
    int i = int(ease);
    return i >= 0 && i < kEaseCount ? kNames[size_t(i)] : std::string_view("Linear");
}

std::optional<Ease> ParseEase(std::string_view name) {
    for (int i = 0; i < kEaseCount; ++i)
        if (SameLetters(kNames[size_t(i)], name)) return Ease(i);
    return std::nullopt;
}

void ReadJson(const JsonReader& r, Ease& out) {
    if (r.value().is_string()) {
        auto name = r.value().get<std::string>();
        auto e = ParseEase(name);
        if (!e) r.Fail("unknown ease '" + name + "'");
        out = *e;
        return;
    }
    int raw = 0;
    ReadJson(r, raw);
    // Casting an int to Ease checks nothing, so the range is tested first: 30 is InOutBounce and
    // 31 is refused.
    if (raw < 0 || raw >= kEaseCount) r.Fail("ease number " + std::to_string(raw) + " is out of range");
    out = Ease(raw);
}

}  // namespace tapfall::engine
