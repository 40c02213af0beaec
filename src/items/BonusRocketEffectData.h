#pragma once
// A rocket flight effect ("DoubleBonusPrefabs/RocketEffect" and the rocket combinations): rocket heads
// (RocketTrigger) that its animation flies out from the launch cell, and the event operations that
// animation calls by name: OnStartRow / OnStartColumn arm the heads flying along x / y,
// OnFinishedRow / OnFinishedColumn disarm them (OnFinishedRow then reports the end), FinishTriggerAllRockets
// disarms all and reports, BlockColumns(radius) keeps columns from refilling, DoubleBomb is the 5 x 5
// blast of a rocket combination with a bomb, Shake shakes the board's camera.
//
// The end is reported exactly once through callBack: when an event says so, when every armed head has
// left the board (checked after each physics step, so no hit is lost), or at the latest when the effect
// object is removed.
#include <functional>
#include <vector>

#include "engine/AnimationEventReceiver.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "items/BonusItem.h"

namespace tapfall {

class RocketTrigger;

class BonusRocketEffectData : public engine::Component, public engine::AnimationEventReceiver {
public:
    engine::Ref<engine::GameObject> blockingObject;  // marks the columns BlockColumns blocks
    std::vector<engine::Ref<RocketTrigger>> rockets;  // its heads; those below it when the template names none
    std::vector<BonusItem::UseRef> bonusItems;       // the two bonuses of a combination
    std::function<void()> callBack;
    float delayToDestroy = 0;  // passed to every destruction it causes
    bool doubleBonus = false;

    template <class V>
    static void Describe(V& v) {
        v("blockingObject", &BonusRocketEffectData::blockingObject);
        v("rockets", &BonusRocketEffectData::rockets);
        v("delayToDestroy", &BonusRocketEffectData::delayToDestroy);
        v("doubleBonus", &BonusRocketEffectData::doubleBonus);
    }

    BonusRocketEffectData() = default;
    BonusRocketEffectData(const BonusRocketEffectData& o);

    // The launch cell; setting it copies it into every head's startPos.
    engine::Vec2Int pos() const { return pos_; }
    void SetPos(engine::Vec2Int p);
    // Every head clears columns (a vertical rocket's effect, turned a quarter).
    void SetVertical();
    void StartAllTriggers();

    void OnStartRow();
    void OnStartColumn();
    void OnFinishedRow();
    void OnFinishedColumn();
    void FinishTriggerAllRockets();
    void BlockColumns(int radius);
    void DoubleBomb();
    // Reports the end, once.
    void CallBack();

    void OnAnimationEvent(const engine::AnimationClip::EventKey& event) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Task WatchHeads();
    // Heads are out of the board once every armed one has left its rectangle by half a cell.
    bool ArmedHeadsLeftBoard(bool& anyArmed) const;
    void ReleaseColumns();
    engine::Vec2Int pos_{};
};

}  // namespace tapfall
