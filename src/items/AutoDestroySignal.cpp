/*
 * Leads three triggers, an animation event, the end of a timeline and a timer, into Destroy, which
 * deactivates or destroys the object.
 */
#include "items/AutoDestroySignal.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TimelinePlayer.h"

namespace tapfall {

void AutoDestroySignal::Destroy() {
    if (returnToPool)
        gameObject().SetActive(false);
    else
        GetEngine().Destroy(gameObject());
}

void AutoDestroySignal::OnAnimationEvent(const engine::AnimationClip::EventKey& event) {
    if (event.name == "Destroy") Destroy();
}

void AutoDestroySignal::OnEnable() {
    if (auto* player = GetComponent<engine::TimelinePlayer>()) {
        // The handler checks this reference, since the component may be gone when the timeline
        // stops.
        engine::Ref<AutoDestroySignal> self(this);
        timelineEnd_ = player->onStopped.Subscribe([self] {
            if (self) self->Destroy();
        });
    }
    if (lifetime > 0) StartSequence(Expire());
}

// A pooled object subscribes again at its next OnEnable.
void AutoDestroySignal::OnDisable() { timelineEnd_.Disconnect(); }

engine::Task AutoDestroySignal::Expire() {
    co_await engine::Wait(lifetime);
    Destroy();
}

}  // namespace tapfall
