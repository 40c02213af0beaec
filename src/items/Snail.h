#pragma once
// A snail: takes hp hits. Each destroyed neighbour that damages its surroundings costs one point;
// direct hits (bonuses) cost at most one point per move. The last point goes through the common
// obstacle rule, so the template needs an obstacle flag.
#include <string>

#include "board/Item.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"

namespace tapfall {

class Snail : public Item {
  public:
    engine::Ref<engine::Animator> eyeAnimator;
    int hp = 2;
    engine::Ref<engine::AudioSource> audioSource;

    template <class V>
    static void Describe(V& v) {
        DescribeItem<Snail>(v);
        v("eyeAnimator", &Snail::eyeAnimator);
        v("hp", &Snail::hp);
        v("audioSource", &Snail::audioSource);
    }

    void DestroyItemStart(bool noScore, float delay, bool noEffect, std::string effectName,
                          bool destroyAround) override;
    void DestroyObstacle(Item& itemDestroyed) override;

    void Awake() override;
    void OnEnable() override;

  private:
    int templateHp_ = 2;
};

}  // namespace tapfall
