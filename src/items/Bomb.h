#pragma once
// The bomb: clears the 3 x 3 cells around it. Two bombs make a 5 x 5 blast; a bomb with a rocket
// starts the combined rocket effect.
#include <functional>
#include <string>

#include "items/BonusItem.h"

namespace tapfall {

class Bomb : public BonusItem {
public:
    static constexpr const char* kPairEffectPath = "DoubleBonusPrefabs/BombBomb";

    // The blast's look, made where the bomb goes off.
    std::string explosionEffect = "DoubleBonusPrefabs/BombExplosion";

    template <class V>
    static void Describe(V& v) {
        DescribeBonus<Bomb>(v);
        v("explosionEffect", &Bomb::explosionEffect);
    }

    Bomb() { type = BonusItemTypes::Bomb; }
    Bomb(const Bomb& o) : BonusItem(o), explosionEffect(o.explosionEffect) {}

    void ActivateBonus(bool byTouch, std::function<void()> callback) override;
    void DoubleBonusStartAnimation(BonusItem& secondBonus, std::function<void()> callback, float time) override;
    // The bomb pair: the second bomb gathers at this one, both leave, the pair's effect raises signal
    // 1 for the 5 x 5 blast.
    void AnimateBombBomb(BonusItem& secondBonus, std::function<void()> callback, float time);
};

}  // namespace tapfall
