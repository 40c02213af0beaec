/*
 * Fires one rocket along its row or column, or two rockets together. ActivateBonus passes its
 * completion callback to AnimateBonus, which shows the line's score, creates an effect object,
 * gives it the cell and the callback and starts its triggers; the effect then carries the rest. A
 * pair runs as RocketPairSequence, a coroutine that gathers both rockets, returns them to the pool
 * and leaves the clearing to its own effect. When no effect can be made, the callback runs at
 * once, so the caller is still answered.
 */
#include "items/Rocket.h"

#include <cmath>
#include <memory>

#include "board/Field.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TimelinePlayer.h"
#include "engine/Tween.h"
#include "items/BonusBoard.h"
#include "items/BonusRocketEffectData.h"

namespace tapfall {

using engine::Ref;
using engine::Task;
using engine::Vec2Int;
using engine::Vec3;

namespace {

int SumOfScores(const std::vector<Item*>& items) {
    int sum = 0;
    for (Item* i : items) sum += i->score;
    return sum;
}

// The rocket pair's gathering and effect; runs on the board so that it outlives both rockets.
Task RocketPairSequence(Ref<Field> field, BonusItem::UseRef first, BonusItem::UseRef second,
                        std::function<void()> callback, float time) {
    BonusItem* a = first.Get();
    if (!field || !a) {
        if (callback) callback();
        co_return;
    }
    // The gathering point: the first rocket's picture when the picture stands off its centre.
    Vec3 at = a->transform().position();
    // A horizontal rocket's picture stands at pictureOffset: with the rocket at x 2, an offset of
    // -0.121 and no scaling, the pair meets at 1.879. A vertical rocket's picture is centred, so
    // its own position stays. The 1e-4 tolerance ignores rounding differences.
    if (a->transform().childCount() > 0) {
        Vec3 child = a->transform().GetChild(0)->position();
        if (std::abs(child.x - at.x) > 1e-4f || std::abs(child.y - at.y) > 1e-4f) at = child;
    }
    // Copied now, because the rocket has gone back into the pool when the effect needs its cell.
    const Vec2Int cell = a->pos;
    BonusItem::GatherPair(*a, second, at, time);
    co_await engine::Wait(time);
    // Board and rockets can go away during the wait, so their references are tested again and the
    // plain pointer from before it is not used.
    if (!field) {
        if (callback) callback();
        co_return;
    }
    BonusBoard board(*field);
    engine::GameObject* go = board.CreateEffect(Rocket::kPairEffectPath, at);
    auto* effect = go ? go->GetComponent<BonusRocketEffectData>() : nullptr;
    if (BonusItem* b = first.Get()) b->PutBackIntoPool(0);
    if (BonusItem* b = second.Get()) b->PutBackIntoPool(0);
    if (!effect) {
        if (go) field->GetEngine().Destroy(*go);
        if (callback) callback();
        co_return;
    }
    effect->bonusItems = {first, second};
    effect->SetPos(cell);
    effect->callBack = std::move(callback);
    // The score of the pair's lines, collected and shown when the effect's signals say.
    if (auto* player = go->GetComponent<engine::TimelinePlayer>()) {
        struct Lines {
            std::vector<Ref<Item>> columns, rows;
        };
        auto lines = std::make_shared<Lines>();
        Ref<Field> board2 = field;
        Ref<BonusRocketEffectData> fx = effect;
        // Signals 1 and 2 store the blocks of the two directions; signal 0 adds up their scores.
        // Blocks are held as Refs, so one that is gone by then adds nothing, and the handler does
        // nothing once the board or the effect is gone.
        player->onSignal.Subscribe([lines, board2, fx, at](int id) {
            if (!board2 || !fx) return;
            BonusBoard b(*board2);
            auto keep = [](const std::vector<Item*>& v) {
                return std::vector<Ref<Item>>(v.begin(), v.end());
            };
            if (id == 1)
                lines->columns = keep(b.GetDoubleRocketLaunchHorizontal(fx->pos()));
            else if (id == 2)
                lines->rows = keep(b.GetDoubleRocketLaunchVertical(fx->pos()));
            else if (id == 0) {
                int sum = 0;
                for (auto* list : {&lines->rows, &lines->columns})
                    for (auto& i : *list)
                        if (i) sum += i->score;
                b.ShowScorePop(sum, at);
            }
        });
    }
}

}  // namespace

bool Rocket::IsHorrizontal() const {
    const float r = transform().rotation() * 3.14159265f / 180.f;
    // The limit allows about 2.5 degrees either way: 0 degrees gives 1 and passes, -90 gives about
    // 0 and fails, and 180 gives -1 and fails.
    return std::cos(r) > 0.999f;
}

void Rocket::SetHorizontal(bool horizontal) {
    transform().SetLocalRotation(horizontal ? 0.f : -90.f);
}

void Rocket::OnEnable() {
    BonusItem::OnEnable();
    SetHorizontal(GetEngine().random().Range(0, 2) != 1);
    // Follows the turn, since the offset depends on the new direction.
    RocketPositionAdjust();
}

void Rocket::Update() {
    RocketPositionAdjust();
}

void Rocket::RocketPositionAdjust() {
    if (transform().childCount() == 0) return;
    engine::Transform* picture = transform().GetChild(0);
    Vec3 p = picture->localPosition();
    const Vec3 want = IsHorrizontal() ? pictureOffset : Vec3{0, 0, pictureOffset.z};
    // Only x and y are set; the picture keeps its own z.
    picture->SetLocalPosition(Vec3{want.x, want.y, p.z});
}

void Rocket::ActivateBonus(bool byTouch, std::function<void()> callback) {
    auto done = BeginActivation(byTouch, std::move(callback));
    if (!done) return;
    AddMove();
    // Comes before FinishOwnDestruction because it reads the rocket's position and rotation.
    AnimateBonus(pos, std::move(done));
    FinishOwnDestruction();
}

void Rocket::AnimateBonus(Vec2Int cell, std::function<void()> callback) {
    Field* f = Board();
    if (!f) {
        if (callback) callback();
        return;
    }
    PlayActivateSound();
    BonusBoard board(*f);
    const bool horizontal = IsHorrizontal();
    const Vec3 at = transform().position();
    board.ShowScorePop(SumOfScores(horizontal ? board.GetRow(cell.y) : board.GetColumn(cell.x)), at);
    engine::GameObject* go = board.CreateEffect(kEffectPath, at, transform().rotation());
    auto* effect = go ? go->GetComponent<BonusRocketEffectData>() : nullptr;
    if (!effect) {
        if (go) GetEngine().Destroy(*go);
        if (callback) callback();
        return;
    }
    effect->SetPos(cell);
    effect->callBack = std::move(callback);
    if (!horizontal) {
        effect->SetVertical();
        // Its own column stays as it is until the heads have left, also before they hit anything.
        board.BlockColumn(cell.x, go);
    }
    // Comes last: the cell, callback and direction must be in place before the heads start.
    effect->StartAllTriggers();
}

void Rocket::DoubleBonusStartAnimation(BonusItem& secondBonus, std::function<void()> callback, float time) {
    StartPairAnimation(secondBonus, BonusItemTypes::Rocket, &RocketPairSequence, std::move(callback), time);
}

void Rocket::AnimateRocketRocket(BonusItem& secondBonus, std::function<void()> callback, float time) {
    RunPairSequence(secondBonus, &RocketPairSequence, std::move(callback), time);
}

}  // namespace tapfall
