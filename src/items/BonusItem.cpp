/*
 * Takes a bonus from a tap or a hit to the reported end of its effect. Both enter through
 * BeginActivation, which marks the object and its current use as gone off and wraps the caller's
 * callback with Once, so that the end first finishes the use and then tells the caller. A tap
 * beside another bonus goes on to CheckDoubleBonus, which passes that same completion to a pair's
 * sequence or to the partner. Because the pooled object can be reused while effects still run,
 * OnEnable gives it a fresh shared state, and a UseRef compares states before it hands out the
 * object.
 */
#include "items/BonusItem.h"

#include <algorithm>

#include "board/Field.h"
#include "board/ILevelContext.h"
#include "engine/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "items/BonusBoard.h"
#include "items/OverlapItem.h"

namespace tapfall {

using engine::Ref;
using engine::Vec3;

// ---- pairs ---------------------------------------------------------------------------------------

void BonusItem::GatherPair(BonusItem& first, const UseRef& second, Vec3 at, float time) {
    first.falling = true;
    // The partner may have left this use already; then only first is marked. It keeps its own z on
    // the flight, so only x and y come from at.
    if (BonusItem* b = second.Get()) {
        b->falling = true;
        b->SetLayer(first.SortingOrder() + 1, b->LayerName());
        engine::DOMove(b->gameObject(), Vec3{at.x, at.y, b->transform().position().z}, time);
    }
}

void BonusItem::RunPairSequence(BonusItem& secondBonus, PairSequence sequence, std::function<void()> callback,
                                float time) {
    Field* f = Board();
    if (!f) {
        if (callback) callback();
        return;
    }
    // The sequence gets UseRefs instead of the two references because it can outlast this use of
    // either object.
    BonusBoard(*f).Run(sequence(f, UseRef(this), UseRef(&secondBonus), std::move(callback), time));
}

void BonusItem::StartPairAnimation(BonusItem& secondBonus, BonusItemTypes sameKind, PairSequence samePair,
                                   std::function<void()> callback, float time) {
    // Only the partner's kind is compared, so the caller must pass its own kind as sameKind.
    // Through CheckDoubleBonus a rocket or bomb does not arrive here with a pinwheel, since that
    // tap is handed to the pinwheel.
    if (secondBonus.type == sameKind)
        return RunPairSequence(secondBonus, samePair, std::move(callback), time);
    Field* f = Board();
    if (!f) {
        if (callback) callback();
        return;
    }
    BonusBoard(*f).AnimateBombRocket(*this, secondBonus, std::move(callback), time);
}

// ---- uses ----------------------------------------------------------------------------------------

void BonusItem::UseState::Finish() {
    if (finished) return;
    finished = true;
    // The flag is set and the list moved out before a waiter runs. A waiter that activates the
    // bonus again is then answered at once by BeginActivation and cannot grow the vector being
    // looped over.
    auto waiters = std::move(whenFinished);
    whenFinished.clear();
    for (auto& w : waiters)
        if (w) w();
}

BonusItem::UseRef::UseRef(BonusItem* bonus) {
    if (!bonus) return;
    item_ = bonus;
    state_ = bonus->use_;
}

BonusItem* BonusItem::UseRef::Get() const {
    BonusItem* b = item_.Get();
    // A live object is not enough. If an effect began in use A and the object was since enabled
    // again with state B, the states differ and the effect gets null instead of a stranger's
    // bonus.
    return b && b->use_ == state_ ? b : nullptr;
}

std::function<void()> BonusItem::Once(std::function<void()> callback,
                                      std::vector<std::shared_ptr<UseState>> uses) {
    // The flag is shared because std::function can be copied: with a plain bool each copy could
    // fire once. It is cleared before anything runs, so a nested call from a waiter or the
    // callback does nothing.
    auto pending = std::make_shared<bool>(true);
    return [pending, callback = std::move(callback), uses = std::move(uses)]() mutable {
        if (!*pending) return;
        *pending = false;
        for (auto& u : uses)
            if (u) u->Finish();
        // Moved out first: the callback may drop the last copy of this function.
        auto cb = std::move(callback);
        if (cb) cb();
    };
}

// ---- life ----------------------------------------------------------------------------------------

BonusItem::BonusItem(const BonusItem& o) : Item(o), IBonus(o), type(o.type) {}

// Records the children's layout by index for OnEnable to restore, so it has to run before effects
// move or scale the parts.
void BonusItem::Awake() {
    Item::Awake();
    childTransformsPositions.clear();
    childTransformsScale.clear();
    for (auto* child : transform().children()) {
        childTransformsPositions.push_back(child->localPosition());
        childTransformsScale.push_back(child->localScale());
    }
}

void BonusItem::OnEnable() {
    Item::OnEnable();
    // A new use: effects of the last one keep their own state.
    use_ = std::make_shared<UseState>();
    // The kind is copied into the state so that a pair's effect can still ask for it when the
    // object itself no longer serves this use.
    use_->type = type;
    doubleBonus = false;
    activated = false;
    invitedBy_ = nullptr;
    falling = false;
    auto& children = transform().children();
    // Both bounds are needed: children added since Awake have no recorded layout and stay as they
    // are, and children removed since then leave spare entries.
    for (size_t i = 0; i < children.size() && i < childTransformsPositions.size(); ++i) {
        children[i]->SetLocalPosition(childTransformsPositions[i]);
        children[i]->SetLocalScale(childTransformsScale[i]);
    }
}

Field* BonusItem::Board() const {
    return Field::Instance(GetEngine());
}

bool BonusItem::OnBoard() const {
    Field* f = Board();
    // Being active does not prove it, as an item can be active without its cell pointing back at
    // it.
    return f && gameObject().activeInHierarchy() && f->GetItem(pos) == this;
}

void BonusItem::FinishOwnDestruction() {
    Field* f = Board();
    // Once the item is inactive or out of its cell, a repeated call ends here, so the destruction
    // is not finished twice.
    if (!OnBoard()) return;
    DestroyItemFinish(0, false, "", false);
    // Cells that still hold it (the finish leaves an item it keeps, and only clears what it finds).
    if (f && !gameObject().activeInHierarchy())
        for (auto& cell : f->items)
            if (cell.Get() == this) cell = nullptr;
}

std::string BonusItem::TemplateName(BonusItemTypes kind) {
    switch (kind) {
        case BonusItemTypes::Rocket:
            return "Rocket";
        case BonusItemTypes::Bomb:
            return "Bomb";
        case BonusItemTypes::Pinwheel:
            return "Pinwheel";
        case BonusItemTypes::None:
            break;
    }
    return "";
}

void BonusItem::AddMove() {
    auto& ctx = ILevelContext::Of(GetEngine());
    ctx.SetMoveCounter(ctx.moveCounter() + 1);
}

void BonusItem::PlayActivateSound() {
    if (activateSound) GetEngine().System<engine::AudioSystem>().Play({.clip = activateSound});
}

// ---- activation ----------------------------------------------------------------------------------

std::vector<BonusItem*> BonusItem::NeighbourBonuses() const {
    std::vector<BonusItem*> out;
    Field* f = Board();
    if (!f) return out;
    for (Item* n : BonusBoard(*f).GetItemsCross(*this)) {
        // The cast drops empty neighbours and items that are no bonus. Listing a bonus once keeps
        // the random pick even when two directions give the same one.
        auto* b = dynamic_cast<BonusItem*>(n);
        if (!b || b == this || std::find(out.begin(), out.end(), b) != out.end()) continue;
        // A bonus that has gone off is busy with its own effect, unless it is the one that handed its
        // tap on to this one.
        if (b->activated && b != invitedBy_.Get()) continue;
        out.push_back(b);
    }
    return out;
}

std::function<void()> BonusItem::BeginActivation(bool byTouch, std::function<void()> callback) {
    // In this branch the effect does not start again: the caller is answered now or queued on the
    // use, and the empty result tells the calling method to stop.
    if (activated) {
        // Gone off already: this caller hears the end of the activation that runs.
        if (use_->finished) {
            if (callback) callback();
        } else if (callback) {
            use_->whenFinished.push_back(std::move(callback));
        }
        return {};
    }
    activated = true;
    use_->activated = true;
    touchable = false;
    // Made before partners are looked for, so this use is finished whether the bonus goes off
    // alone or in a pair.
    auto done = Once(std::move(callback), {use_});
    if (byTouch) {
        // The search reads invitedBy_ to let the inviter through, so the field may be cleared only
        // after it.
        auto partners = NeighbourBonuses();
        invitedBy_ = nullptr;
        if (!partners.empty()) {
            AddMove();
            BonusItem* partner = partners[size_t(GetEngine().random().Range(0, int(partners.size())))];
            doubleBonus = true;
            CheckDoubleBonus(*partner, std::move(done));
            return {};
        }
    }
    invitedBy_ = nullptr;
    PlayActivateSound();
    return done;
}

void BonusItem::ActivateBonus(bool byTouch, std::function<void()> callback) {
    // A bonus of no kind has no effect of its own.
    if (auto done = BeginActivation(byTouch, std::move(callback))) done();
}

// Does not test activated, because the second bonus can be one that has gone off already: the
// inviter, picked in turn by the pinwheel it invited.
std::function<void()> BonusItem::JoinCombination(std::function<void()> callback) {
    activated = true;
    doubleBonus = true;
    touchable = false;
    use_->activated = true;
    return Once(std::move(callback), {use_});
}

void BonusItem::DoubleBonusStartAnimation(BonusItem& /*secondBonus*/, std::function<void()> callback,
                                          float /*time*/) {
    // No combined effect of its own: the pair ends at once.
    if (callback) callback();
}

void BonusItem::AnimateBonus(engine::Vec2Int /*cell*/, std::function<void()> callback) {
    if (callback) callback();
}

void BonusItem::DestroyItemStart(bool /*noScore*/, float /*delay*/, bool /*noEffect*/,
                                 std::string /*effectName*/, bool /*destroyAround*/) {
    // Without this test BeginActivation would queue the callback below for a bonus that is already
    // going off, and its end would run FinishOwnDestruction for an ignored hit.
    if (activated) return;
    UseRef self(this);
    // With byTouch false a chained bonus neither looks for a partner nor adds a move.
    ActivateBonus(false, [self] {
        if (BonusItem* b = self.Get()) b->FinishOwnDestruction();
    });
}

void BonusItem::CheckDoubleBonus(BonusItem& secondBonus, std::function<void()> callback) {
    if (auto* overlay = dynamic_cast<OverlapItem*>(secondBonus.overlapItem()))
        overlay->destroyWithItem = true;
    const BonusItemTypes second = secondBonus.type;
    // The second half of the condition stops the tap from bouncing: a pinwheel that picks its
    // inviter goes on to JoinCombination below.
    if (second == BonusItemTypes::Pinwheel && type != BonusItemTypes::Pinwheel) {
        // The pinwheel takes the tap as if it were tapped itself; it may pick another partner.
        secondBonus.invitedBy_ = this;
        secondBonus.ActivateBonus(true, std::move(callback));
        return;
    }
    // The second bonus goes off with this one: hits leave it alone and its use ends with the pair's.
    auto done = secondBonus.JoinCombination(std::move(callback));
    const bool bombs = type == BonusItemTypes::Bomb && second == BonusItemTypes::Bomb;
    // Two bombs gather for 0.5, other pairs, such as rocket and bomb, for 0.3.
    DoubleBonusStartAnimation(secondBonus, std::move(done), bombs ? 0.5f : 0.3f);
}

void BonusItem::ActivateDoubleBonus(const UseRef& secondBonus, std::function<void()> callback) {
    Field* f = Board();
    // Asks the partner's state, not the object, so the blast still happens if the partner has
    // already gone back to the pool.
    const bool bombs = type == BonusItemTypes::Bomb && secondBonus.State() &&
                       secondBonus.State()->type == BonusItemTypes::Bomb;
    if (f && bombs) {
        BonusBoard(*f).DestroyBombBomb(pos, UseRef(this), secondBonus, std::move(callback));
        return;
    }
    if (callback) callback();
}

std::function<bool(const Item*)> BonusItem::NotAnyIsBonus(const UseRef& firstBonus,
                                                          const UseRef& secondBonus) {
    // The UseRefs are held by value, so the test can outlive the caller; an object that returns in
    // a new use is no longer spared.
    return [firstBonus, secondBonus](const Item* item) {
        return item && item->explodable && !firstBonus.Is(item) && !secondBonus.Is(item);
    };
}

}  // namespace tapfall
