// Falling on the item side: finding the place below, moving in the cell table, the fall movement and
// its end.
#include <algorithm>
#include <limits>

#include "board/Field.h"
#include "board/ILevelContext.h"
#include "board/IOverlapItem.h"
#include "board/Item.h"
#include "board/Square.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace tapfall {

using engine::Vec2;
using engine::Vec2Int;
using engine::Vec3;

namespace {

// A curve at or below zero would hold an item in the air for good.
constexpr float kMinFallSpeed = 0.5f;

bool IsFixedOverlay(Item* overlay) {
    if (!overlay || !overlay->gameObject().activeInHierarchy()) return false;
    auto* ov = dynamic_cast<IOverlapItem*>(overlay);
    return ov && ov->IsFixedItem();
}

void Trigger(engine::Animator* animator, const char* name) {
    if (animator && animator->isActiveAndEnabled() && animator->HasParameter(name)) animator->SetTrigger(name);
}

}  // namespace

void Item::CheckBelow(int itemX, int itemY) {
    Field* f = Field::Instance(GetEngine());
    if (!f || f->items.empty() || IsOverlapFixed()) return;
    const int w = size.x, h = size.y;
    const int right = std::min(itemX + w, f->size.x);
    bool found = false;
    Vec2Int dest{};
    for (int r = itemY + h; r < f->size.y; ++r) {
        int free = 0;
        Vec2Int last{itemX, r};
        for (int cx = itemX; cx < right; ++cx) {
            last = {cx, r};
            Square* s = f->GetSquare(last);
            if (!f->GetItem(last) && s && s->CanMoveIn()) ++free;
        }
        // Its bottom edge on row r: every cell of the row under it is free.
        if (free == w) {
            found = true;
            dest = {itemX, r + 1 - h};
        }
        // Holes and loose overlays let it through; an item, a half-free row or a fixed overlay do not.
        if (f->GetItem(last) || (free > 0 && free < w)) break;
        if (IsFixedOverlay(f->GetOverlapItem(last.x, last.y))) break;
    }
    if (!found) return;

    if (w == 1 && h == 1) {
        auto& old = f->items[size_t(itemX + f->size.x * itemY)];
        if (old.Get() == this) old = nullptr;
        f->items[size_t(dest.x + f->size.x * dest.y)] = this;
    } else {
        f->FillItemsArray(nullptr, pos.x, pos.y, size, false);
        f->FillItemsArray(this, dest.x, dest.y, size, false);
    }
    pos = dest;
    index = dest.x + f->size.x * dest.y;
    StartFall();
}

void Item::MoveTo() { StartFall(); }

void Item::StartFall() {
    Field* f = Field::Instance(GetEngine());
    SetLayer(20 - pos.y, LayerName());
    Trigger(animator.Get(), "fall");
    const Vec2 dest = SquarePoint().xy();
    if (!gameObject().activeInHierarchy()) {
        // Nothing can glide on an object that is not in the scene: it is simply put there.
        targetPosition = dest;
        transform().SetPosition(Vec3{dest.x, dest.y, 0});
        return;
    }
    const Vec2 d = dest - targetPosition;
    const bool retarget = d.x * d.x + d.y * d.y >= 1e-10f;
    if (!retarget && fallMovement.IsRunning()) return;
    fallMovement.Stop();
    ++fallGeneration_;
    targetPosition = dest;
    const float columnSpeed =
        f && pos.x >= 0 && pos.x < int(f->speedColumns.size()) ? f->speedColumns[size_t(pos.x)] / 1.5f : 0.f;
    fallMovement = StartSequence(MoveToCor(dest, columnSpeed));
}

// The per-column speed is handed over but not applied: the falling curve alone sets the pace, so the
// columns of one refill land together, as the designers tune them in the game settings.
engine::Task Item::MoveToCor(Vec2 destPos, float /*speed*/) {
    auto& e = GetEngine();
    Field* field = Field::Instance(e);
    if (!field) co_return;
    const int generation = fallGeneration_;
    const engine::AnimationCurve curve = field->FallingCurve();  // the movement may outlive the board
    auto now = [&e] { return e.time().time; };
    auto speedAt = [&curve](double t) { return std::max(kMinFallSpeed, curve.Evaluate(float(t))); };

    // A chain of falls keeps its start across retargets (0 means at rest, so a start at time 0 is nudged).
    if (startTimeGlobal == 0) startTimeGlobal = std::max(float(now()), std::numeric_limits<float>::min());
    double startTime = now();
    // A retarget carries the chain's speed on; a fresh fall starts at the curve's first value.
    float speed = speedAt(now() - startTimeGlobal);
    const Vec3 startPos = transform().position();
    const Vec2 delta = destPos - startPos.xy();
    const float distance = delta.Length();
    float fracJourney = 0;

    for (;;) {
        if (fracJourney >= 1) {
            if (!IsOverlapFixed()) CheckBelow(pos.x, pos.y);
            // Cells opened below: the new movement carries on without a stop.
            if (fallGeneration_ != generation) co_return;
            StopFall();
            co_return;
        }
        falling = true;
        if (ILevelContext::Of(e).gameState() == GameState::Win) {
            const double pausedAt = now();
            co_await engine::WaitWhile([&e] { return ILevelContext::Of(e).gameState() == GameState::Win; });
            if (fallGeneration_ != generation) co_return;
            // It moves on from where it stopped.
            const double paused = now() - pausedAt;
            startTime += paused;
            startTimeGlobal += float(paused);
        }
        fracJourney = distance > 1e-6f ? float((now() - startTime) * speed / distance) : 1.f;
        speed = speedAt(now() - startTimeGlobal);
        const float t = engine::mathf::Clamp01(fracJourney);
        transform().SetPosition(Vec3{startPos.x + delta.x * t, startPos.y + delta.y * t, 0});
        co_await engine::EndOfFrame();
        if (fallGeneration_ != generation) co_return;
        if (fracJourney > 0.5f && fracJourney < 0.7f && !IsOverlapFixed()) {
            CheckBelow(pos.x, pos.y);
            if (fallGeneration_ != generation) co_return;
        }
    }
}

void Item::StopFall() {
    auto& ctx = ILevelContext::Of(GetEngine());
    Field* f = Field::Instance(GetEngine());
    if (destroyOnBottomRow && f && f->IsBottom(pos, size)) {
        DestroyItemStart(false, 0, false, "", false);
        ctx.ActivateItem(*this);
    }
    if (Item* o = overlapItem(); o && o != this && o->gameObject().activeInHierarchy())
        if (auto* ov = dynamic_cast<IOverlapItem*>(o)) touchable = ov->CanBeTouch();
    startTimeGlobal = 0;
    falling = false;
    targetPosition = {-100, -100};
    Trigger(animator.Get(), "bounce");
}

}  // namespace tapfall
