#pragma once
// The rocket: clears its row (horizontal) or its column (vertical) with two heads flying out to the
// board's edges. Its direction is its rotation: none is horizontal, -90 degrees vertical. A rocket
// taken from the pool points either way at random; a creator may turn it afterwards.
#include <functional>

#include "engine/Math.h"
#include "items/BonusItem.h"

namespace tapfall {

class Rocket : public BonusItem {
public:
    static constexpr const char* kEffectPath = "DoubleBonusPrefabs/RocketEffect";
    static constexpr const char* kPairEffectPath = "DoubleBonusPrefabs/RocketRocket";

    // Where the picture part stands while the rocket is horizontal (it is centred while vertical).
    engine::Vec3 pictureOffset{-0.121f, 0, 0};

    template <class V>
    static void Describe(V& v) {
        DescribeBonus<Rocket>(v);
        v("pictureOffset", &Rocket::pictureOffset);
    }

    Rocket() { type = BonusItemTypes::Rocket; }
    Rocket(const Rocket& o) : BonusItem(o), pictureOffset(o.pictureOffset) {}

    // Its right-hand direction is the world's.
    bool IsHorrizontal() const;
    void SetHorizontal(bool horizontal);

    void ActivateBonus(bool byTouch, std::function<void()> callback) override;
    void DoubleBonusStartAnimation(BonusItem& secondBonus, std::function<void()> callback, float time) override;
    // The flight of the rocket's line from cell, with the score of that line shown at the rocket.
    void AnimateBonus(engine::Vec2Int cell, std::function<void()> callback) override;
    // The rocket pair: the second rocket gathers at this one's picture, both leave, the pair's effect
    // clears three rows and three columns.
    void AnimateRocketRocket(BonusItem& secondBonus, std::function<void()> callback, float time);
    // Keeps the picture part at its place for the current direction.
    void RocketPositionAdjust();

    void OnEnable() override;
    void Update() override;
};

}  // namespace tapfall
