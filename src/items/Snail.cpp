#include "items/Snail.h"

#include "board/ILevelContext.h"
#include "engine/Engine.h"

namespace tapfall {

void Snail::Awake() {
    Item::Awake();
    templateHp_ = hp;
}

void Snail::OnEnable() {
    Item::OnEnable();
    // A snail taken from the pool again is a fresh snail, not the one removed last time.
    hp = templateHp_;
}

void Snail::DestroyObstacle(Item& itemDestroyed) {
    --hp;
    if (hp > 0) {
        if (audioSource) audioSource->Play();
        if (eyeAnimator) eyeAnimator->SetTrigger("wake");
    } else {
        Item::DestroyObstacle(itemDestroyed);
    }
    if (animator) animator->SetTrigger("scale");
}

void Snail::DestroyItemStart(bool noScore, float delay, bool noEffect, std::string effectName,
                             bool destroyAround) {
    if (hp > 0) {
        const int moves = ILevelContext::Of(GetEngine()).moveCounter();
        if (latestMoveCounter > 0 && moves <= latestMoveCounter) return;
        latestMoveCounter = moves;
        DestroyObstacle(*this);
        return;
    }
    // The finishing hit may come in the move that took the last point.
    latestMoveCounter = 0;
    Item::DestroyItemStart(noScore, delay, noEffect, std::move(effectName), destroyAround);
}

}  // namespace tapfall
