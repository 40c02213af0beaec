#pragma once
// Implemented by a component that wants the animation events of the Animator on its own object by name,
// the way effect templates call their effect's operations ("OnStartRow", "BlockColumns" with an int).
#include "engine/AnimationClip.h"

namespace tapfall::engine {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationClip::EventKey& event) = 0;
};

}  // namespace tapfall::engine
