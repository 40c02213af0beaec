#pragma once
// The flying star of the score bar: its own timeline calls OnStartClip when the motion clip starts and
// OnPrecessFrame with the clip's normalised time on every frame of it; the star eases from where it
// was made to the star mark (zero slopes at both ends).
#include <string>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace tapfall {

class StarAnimation : public engine::Component {
public:
    engine::AnimationCurve curveX, curveY;
    engine::Vec2 targetPos{};           // world position of the star mark
    std::string motionClip = "motion";  // the timeline clip that carries the flight

    template <class V>
    static void Describe(V& v) {
        v("motionClip", &StarAnimation::motionClip);
    }

    StarAnimation() = default;
    // A copy keeps the settings, not the subscriptions.
    StarAnimation(const StarAnimation& o) : Component(o), targetPos(o.targetPos), motionClip(o.motionClip) {}

    void OnStartClip();
    void OnPrecessFrame(float normalisedTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ScopedConnection clipStart_, clipProgress_;
};

}  // namespace tapfall
