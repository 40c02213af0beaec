#pragma once
// The floating score of the pooled "Score" object: each time it is enabled it rises by animTarget in
// `time` seconds while its text fades out, then it hides itself (back to the pool).
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace tapfall {

class ScoreAnimation : public engine::Component {
public:
    engine::Ref<engine::Text> scoreText;  // the label below this object when unset
    float time = 1.0f;
    engine::Vec3 animTarget{0, 1, 0};

    template <class V>
    static void Describe(V& v) {
        v("scoreText", &ScoreAnimation::scoreText);
        v("time", &ScoreAnimation::time);
        v("animTarget", &ScoreAnimation::animTarget);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tapfall
