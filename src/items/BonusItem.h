#pragma once
// Base of the bonus items (Rocket, Bomb, Pinwheel): a board item that goes off when the player taps it,
// when another effect destroys it (so bonuses chain) or in the pre-win animation. Tapped next to another
// bonus it combines with it instead (CheckDoubleBonus).
//
// Every activation reports its end exactly once, through the callback given to ActivateBonus. The
// object goes back to the pool, and may be handed out again, while the effects it started still run;
// so what one use of the object has done (from leaving the pool to going back) is kept in a UseState,
// and effects hold a UseRef, which reads as null once the object serves another use.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/IBonus.h"
#include "board/Item.h"
#include "core/Enums.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"

namespace tapfall {

class Field;

class BonusItem : public Item, public IBonus {
  public:
    // What one use of a bonus object has done.
    struct UseState {
        BonusItemTypes type = BonusItemTypes::None;
        bool activated = false;
        // The activation it went off in (its own, or the combination it was taken into) has ended.
        bool finished = false;
        std::vector<std::function<void()>> whenFinished;
        void Finish();
    };

    // A bonus in one of its uses.
    class UseRef {
      public:
        UseRef() = default;
        UseRef(BonusItem* bonus);  // NOLINT: the bonus in its current use
        // The bonus while the object still serves this use, else null.
        BonusItem* Get() const;
        BonusItem* operator->() const { return Get(); }
        explicit operator bool() const { return Get() != nullptr; }
        bool Is(const Item* item) const { return item && Get() == item; }
        const std::shared_ptr<UseState>& State() const { return state_; }
        // Has gone off and its activation has ended, or never went off and no longer can (the use is
        // over) or will not (it is still on the board but nothing sets it off).
        bool Finished() const { return !state_ || state_->finished || !state_->activated; }

      private:
        engine::Ref<BonusItem> item_;
        std::shared_ptr<UseState> state_;
    };

    BonusItemTypes type = BonusItemTypes::None;
    std::vector<engine::Vec3> childTransformsPositions;  // local positions of the picture parts
    std::vector<engine::Vec3> childTransformsScale;      // their local scales
    bool doubleBonus = false;                            // this activation became a combination
    bool activated = false;                              // has gone off; further hits are ignored

    template <class V>
    static void Describe(V& v) {
        DescribeBonus<BonusItem>(v);
    }
    // The template fields of a bonus item, for a kind derived from BonusItem (Self).
    template <class Self, class V>
    static void DescribeBonus(V& v) {
        DescribeItem<Self>(v);
        v("type", static_cast<BonusItemTypes Self::*>(&BonusItem::type));
    }

    BonusItem() = default;
    BonusItem(const BonusItem& o);

    // ---- IBonus ----
    BonusItemTypes BonusType() const override { return type; }
    bool IsActivated() const override { return activated; }
    // Makes the bonus go off (byTouch only for the player's tap). A bonus that has gone off already
    // reports to this caller too when its running activation ends.
    void ActivateBonus(bool byTouch, std::function<void()> callback) override;

    // The gathering of a pair and the start of the combined effect; time is the gathering time.
    virtual void DoubleBonusStartAnimation(BonusItem& secondBonus, std::function<void()> callback,
                                           float time);
    // Launches a flight from a cell (the rocket).
    virtual void AnimateBonus(engine::Vec2Int cell, std::function<void()> callback);
    // How other effects destroy a bonus: a bonus that has not gone off goes off, and its destruction
    // is finished when the effect ends; one that has gone off ignores the hit.
    void DestroyItemStart(bool noScore, float delay, bool noEffect, std::string effectName,
                          bool destroyAround) override;

    // Chooses and starts the combination of this tapped bonus with a neighbouring one; callback is
    // the tapped bonus's activation callback, through which the combination reports its end.
    void CheckDoubleBonus(BonusItem& secondBonus, std::function<void()> callback);
    // The effect of a gathered pair (two bombs: the 5 x 5 blast).
    void ActivateDoubleBonus(const UseRef& secondBonus, std::function<void()> callback);
    // Items that exist, are explodable and are neither of the two bonuses (in the uses given).
    static std::function<bool(const Item*)> NotAnyIsBonus(const UseRef& firstBonus,
                                                          const UseRef& secondBonus);

    // The template name the pool makes copies of a kind by ("Rocket", "Bomb", "Pinwheel").
    static std::string TemplateName(BonusItemTypes kind);
    // The state of the object's current use.
    const std::shared_ptr<UseState>& Use() const { return use_; }
    // Active and standing in the field's cell table at its cell.
    bool OnBoard() const;
    // Finishes its destruction (score, targets, back to the pool) when it is still on the board, and
    // clears the cells that still hold it.
    void FinishOwnDestruction();
    // Neighbouring bonuses that may combine with this one (those that have not gone off, and the one
    // that invited it into a combination).
    std::vector<BonusItem*> NeighbourBonuses() const;

    // A callback that runs callback at its first call only and marks the uses finished before it.
    static std::function<void()> Once(std::function<void()> callback,
                                      std::vector<std::shared_ptr<UseState>> uses = {});

    // The gathering of a pair: both stop taking part in the board, and second flies to at over time,
    // drawn over first.
    static void GatherPair(BonusItem& first, const UseRef& second, engine::Vec3 at, float time);

    void Awake() override;
    void OnEnable() override;

  protected:
    // The common start of every activation: marks it as gone off; on a tap next to another bonus,
    // counts a move and combines with one of them at random; else plays the activation sound. Returns
    // the completion the single effect reports through, or an empty function when there is no single
    // effect to run (a combination took over, or the bonus had gone off already).
    std::function<void()> BeginActivation(bool byTouch, std::function<void()> callback);
    // Takes the bonus into a combination as its second: it goes off with it and ends with callback.
    std::function<void()> JoinCombination(std::function<void()> callback);
    void PlayActivateSound();
    // A sequence that plays a pair of bonuses of one kind on the board.
    using PairSequence = engine::Task (*)(engine::Ref<Field> field, UseRef first, UseRef second,
                                          std::function<void()> callback, float time);
    // Runs the pair sequence of this bonus and secondBonus; without a board the callback comes at once.
    void RunPairSequence(BonusItem& secondBonus, PairSequence sequence, std::function<void()> callback,
                         float time);
    // The start of a rocket's or a bomb's pair: a partner of sameKind plays samePair, any other the
    // bomb-and-rocket sequence.
    void StartPairAnimation(BonusItem& secondBonus, BonusItemTypes sameKind, PairSequence samePair,
                            std::function<void()> callback, float time);
    // The level's count of moves made + 1 (each bonus that goes off is a move of its own there).
    void AddMove();
    Field* Board() const;

  private:
    std::shared_ptr<UseState> use_ = std::make_shared<UseState>();
    engine::Ref<BonusItem> invitedBy_;  // the tapped bonus that hands its tap on to this pinwheel
};

}  // namespace tapfall
