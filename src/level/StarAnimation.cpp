/*
 * Moves the star along two eased curves, one per axis, driven by the timeline's clip events. The
 * subscriptions last while the component is enabled, and other clips are ignored.
 */
#include "level/StarAnimation.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/TimelinePlayer.h"

namespace tapfall {

void StarAnimation::OnEnable() {
    auto* player = GetComponent<engine::TimelinePlayer>();
    if (!player) return;
    engine::Ref<StarAnimation> self(this);
    clipStart_ = player->onClipStart.Subscribe([self](const std::string& clip) {
        if (self && clip == self->motionClip) self->OnStartClip();
    });
    clipProgress_ = player->onClipProgress.Subscribe([self](const std::string& clip, float t) {
        if (self && clip == self->motionClip) self->OnPrecessFrame(t);
    });
}

void StarAnimation::OnDisable() {
    clipStart_.Disconnect();
    clipProgress_.Disconnect();
}

void StarAnimation::OnStartClip() {
    // The start is read here, so the object's position and targetPos must be set before the clip
    // starts; Progressbar sets both before calling Play.
    const engine::Vec3 p = transform().position();
    curveX = engine::AnimationCurve::EaseInOut(0, p.x, 1, targetPos.x);
    curveY = engine::AnimationCurve::EaseInOut(0, p.y, 1, targetPos.y);
}

void StarAnimation::OnPrecessFrame(float normalisedTime) {
    // Builds the curves if progress arrives before they exist.
    if (curveX.empty() || curveY.empty()) OnStartClip();
    transform().SetPosition({curveX.Evaluate(normalisedTime), curveY.Evaluate(normalisedTime), 0});
}

}  // namespace tapfall
