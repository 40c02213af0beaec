#pragma once
// Easing curves: pure functions from normalised time t in [0, 1] to progress, with 0 -> 0 and 1 -> 1.
// Inside the curve the progress may leave [0, 1] (Back overshoots, Elastic swings).
//
// The default ease of every tween is OutQuad (kDefaultEase); sequences default to Linear so that the
// eases of their steps are not bent a second time.
#include <functional>
#include <optional>
#include <string_view>

namespace tapfall::engine {

class JsonReader;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int kEaseCount = int(Ease::InOutBounce) + 1;
// Overshoot of the Back eases.
inline constexpr float kBackOvershoot = 1.70158f;

// A curve of one's own (an animation curve from data, a step function); same contract as the eases.
using EaseFunction = std::function<float(float)>;

// Progress at normalised time t; t is clamped to [0, 1] first.
float Evaluate(Ease ease, float t);

// The enumerator's name ("OutBack").
std::string_view EaseName(Ease ease);
// The ease named by text, as written in data files ("OutBack"); letter case is not significant.
std::optional<Ease> ParseEase(std::string_view name);
// Reads an ease from a data file: a name ("InQuart") or the enumerator's number.
void ReadJson(const JsonReader& r, Ease& out);

}  // namespace tapfall::engine
