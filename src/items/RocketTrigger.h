#pragma once
// One flying rocket head of a rocket effect: while armed, every explodable board item its trigger box
// touches is hit once (per arming), within `wide` lines on each side of the head's own line. A vertical
// head keeps the columns it passes from being refilled; a rocket it passes is turned across its line so
// that the chained rocket clears the crossing line.
#include <vector>

#include "engine/BoxCollider2D.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace tapfall {

class BonusRocketEffectData;
class Item;

class RocketTrigger : public engine::Component {
public:
    engine::Vec2 dir{1, 0};      // direction of travel
    int wide = 0;                // lines on each side of its own line that it also clears
    engine::Vec2Int startPos{};  // the launch cell
    bool start = false;          // armed
    std::vector<bool> items;     // board cells already hit, board width x height
    engine::Ref<engine::BoxCollider2D> box;
    bool isVertical = false;     // set by the effect; else true when dir.y is not 0
    engine::Ref<BonusRocketEffectData> thisBonusParent;

    template <class V>
    static void Describe(V& v) {
        v("dir", &RocketTrigger::dir);
        v("wide", &RocketTrigger::wide);
        v("box", &RocketTrigger::box);
        v("isVertical", &RocketTrigger::isVertical);
    }

    // Arms the head for an effect: no cell hit yet, the box on.
    void StartTrigger(BonusRocketEffectData* effect);
    // Disarms it: the box off.
    void Finish();
    // The hit test of one touched collider.
    void Hit(engine::Collider2D& other);

    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override { Hit(other); }
    void OnTriggerStay2D(engine::Collider2D& other) override { Hit(other); }
};

}  // namespace tapfall
