/*
 * Sets off single bombs at once and bomb pairs through a timed sequence. A single bomb hands its
 * blast to BonusBoard and then reports its end. A pair runs BombPairSequence, which gathers both,
 * returns them to the pool, plays an effect and blasts on its signal. The callback is passed along
 * so that it is still run when the field or a bomb disappears.
 */
#include "items/Bomb.h"

#include <memory>

#include "board/Field.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TimelinePlayer.h"
#include "engine/Tween.h"
#include "items/BonusBoard.h"

namespace tapfall {

using engine::Ref;
using engine::Task;
using engine::Vec2Int;
using engine::Vec3;

namespace {

// The bomb pair's gathering and blast; runs on the board so that it outlives both bombs.
Task BombPairSequence(Ref<Field> field, BonusItem::UseRef first, BonusItem::UseRef second,
                      std::function<void()> callback, float time) {
    BonusItem* a = first.Get();
    if (!field || !a) {
        if (callback) callback();
        co_return;
    }
    // Position and cell are copied now because both bombs leave before the blast.
    const Vec3 at = a->transform().position();
    const Vec2Int cell = a->pos;
    BonusItem::GatherPair(*a, second, at, time);
    co_await engine::Wait(time);
    if (!field) {
        if (callback) callback();
        co_return;
    }
    BonusBoard board(*field);
    engine::GameObject* go = board.CreateEffect(Bomb::kPairEffectPath, at);
    if (BonusItem* b = first.Get()) b->PutBackIntoPool(0);
    if (BonusItem* b = second.Get()) b->PutBackIntoPool(0);
    // The blast goes off at the effect's signal 1, or when the effect is gone without raising it.
    auto blasted = std::make_shared<bool>(false);
    // The flag lets the signal and the end of the wait both call this, while the callback is moved
    // out only once.
    auto blast = [field, first, second, cell, callback = std::move(callback), blasted]() mutable {
        if (*blasted) return;
        *blasted = true;
        if (!field) {
            if (callback) callback();
            return;
        }
        // If the first bomb no longer exists, the saved cell still gives the blast its centre.
        if (BonusItem* b = first.Get())
            b->ActivateDoubleBonus(second, std::move(callback));
        else
            BonusBoard(*field).DestroyBombBomb(cell, first, second, std::move(callback));
    };
    auto* player = go ? go->GetComponent<engine::TimelinePlayer>() : nullptr;
    // Without a player no signal can come, so the effect is removed and the blast follows at once.
    if (!player) {
        if (go) field->GetEngine().Destroy(*go);
        blast();
        co_return;
    }
    // Shared so that the signal handler and this coroutine use the same callback.
    auto shared = std::make_shared<decltype(blast)>(std::move(blast));
    player->onSignal.Subscribe([shared](int id) {
        if (id == 1) (*shared)();
    });
    Ref<engine::GameObject> effect = go;
    // Made before the wait: GCC 12 destroys a capturing lambda made inside a co_await twice.
    std::function<bool()> over = [effect, blasted] {
        return *blasted || !effect || !effect->activeInHierarchy();
    };
    co_await engine::WaitUntil(over);
    (*shared)();
}

}  // namespace

void Bomb::ActivateBonus(bool byTouch, std::function<void()> callback) {
    auto done = BeginActivation(byTouch, std::move(callback));
    // Without a completion function the activation stops here, before the move and the blast.
    if (!done) return;
    AddMove();
    if (Field* f = Board()) {
        BonusBoard board(*f);
        if (!explosionEffect.empty()) board.CreateEffect(explosionEffect, transform().position());
        board.DestroyAround(*this);
    }
    done();
}

void Bomb::DoubleBonusStartAnimation(BonusItem& secondBonus, std::function<void()> callback, float time) {
    StartPairAnimation(secondBonus, BonusItemTypes::Bomb, &BombPairSequence, std::move(callback), time);
}

void Bomb::AnimateBombBomb(BonusItem& secondBonus, std::function<void()> callback, float time) {
    RunPairSequence(secondBonus, &BombPairSequence, std::move(callback), time);
}

}  // namespace tapfall
