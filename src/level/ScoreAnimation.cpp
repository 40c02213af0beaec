#include "level/ScoreAnimation.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace tapfall {

void ScoreAnimation::Awake() {
    if (!scoreText) scoreText = GetComponentInChildren<engine::Text>(true);
}

void ScoreAnimation::OnEnable() {
    engine::DOKill(gameObject());
    if (auto* label = scoreText.Get()) {
        engine::DOKill(*label);
        label->color = engine::Color(1, 1, 1, 1);
        // The fade only shows: an engine that draws nothing leaves the label as it is.
        if (GetEngine().presents()) engine::DOColor(*label, engine::Color(1, 1, 1, 0), time);
    }
    engine::Ref<ScoreAnimation> self(this);
    // Relative: the start is read when the move starts, after whoever enabled the pop has placed it.
    engine::DOMove(gameObject(), animTarget, time).SetRelative().OnComplete([self] {
        if (self) self->gameObject().SetActive(false);
    });
}

void ScoreAnimation::OnDisable() {
    engine::DOKill(gameObject());
    if (auto* label = scoreText.Get()) engine::DOKill(*label);
}

}  // namespace tapfall
