#pragma once
// Removes an effect object when its animation says so: the animator event "Destroy", the end of the
// timeline played on the same object, or, as a bound, `lifetime` seconds after it was enabled. A pooled
// effect (returnToPool) goes back to the pool by deactivation instead of being destroyed.
#include "engine/AnimationEventReceiver.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Task.h"

namespace tapfall {

class AutoDestroySignal : public engine::Component, public engine::AnimationEventReceiver {
public:
    float lifetime = 0;  // seconds; 0: only when the animation says so
    bool returnToPool = false;

    template <class V>
    static void Describe(V& v) {
        v("lifetime", &AutoDestroySignal::lifetime);
        v("returnToPool", &AutoDestroySignal::returnToPool);
    }

    AutoDestroySignal() = default;
    AutoDestroySignal(const AutoDestroySignal& o)
        : Component(o), AnimationEventReceiver(o), lifetime(o.lifetime), returnToPool(o.returnToPool) {}

    void Destroy();

    void OnAnimationEvent(const engine::AnimationClip::EventKey& event) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Task Expire();
    engine::ScopedConnection timelineEnd_;
};

}  // namespace tapfall
