/*
 * Plays a rocket effect on cues from its animation: named events arm the row or column heads,
 * block columns, set off the double bomb and finish the heads. Meanwhile a sequence started on
 * enabling checks after fixed steps whether the armed heads have left the board, and then finishes
 * the effect itself. The end can thus come from an event, from that watcher or from destruction,
 * and these paths meet in CallBack, which reports it once.
 */
#include "items/BonusRocketEffectData.h"

#include "board/Field.h"
#include "engine/Engine.h"
#include "items/BonusBoard.h"
#include "items/RocketTrigger.h"

namespace tapfall {

// Copies the set-up only. The cell, the bonuses and the callback of a running effect stay behind,
// so a copy does not report to another effect's caller.
BonusRocketEffectData::BonusRocketEffectData(const BonusRocketEffectData& o)
    : Component(o),
      AnimationEventReceiver(o),
      blockingObject(o.blockingObject),
      rockets(o.rockets),
      delayToDestroy(o.delayToDestroy),
      doubleBonus(o.doubleBonus) {}

void BonusRocketEffectData::Awake() {
    if (rockets.empty())
        for (auto* r : gameObject().GetComponentsInChildren<RocketTrigger>(true)) rockets.emplace_back(r);
}

void BonusRocketEffectData::OnEnable() { StartSequence(WatchHeads()); }

// An effect destroyed early still frees its columns and reports, so whoever waits for it is not
// left hanging.
void BonusRocketEffectData::OnDestroy() {
    ReleaseColumns();
    CallBack();
}

// Must come before the events that block columns or blast, as they work from pos_.
void BonusRocketEffectData::SetPos(engine::Vec2Int p) {
    pos_ = p;
    for (auto& r : rockets)
        if (r) r->startPos = p;
}

void BonusRocketEffectData::SetVertical() {
    for (auto& r : rockets)
        if (r) r->isVertical = true;
}

void BonusRocketEffectData::StartAllTriggers() {
    for (auto& r : rockets)
        if (r) r->StartTrigger(this);
}

void BonusRocketEffectData::OnStartRow() {
    for (auto& r : rockets)
        if (r && r->dir.x != 0) r->StartTrigger(this);
}

void BonusRocketEffectData::OnStartColumn() {
    for (auto& r : rockets)
        if (r && r->dir.y != 0) r->StartTrigger(this);
}

// Finishing the row also reports the end; finishing the column does not. Neither releases the
// columns.
void BonusRocketEffectData::OnFinishedRow() {
    for (auto& r : rockets)
        if (r && r->dir.x != 0) r->Finish();
    CallBack();
}

void BonusRocketEffectData::OnFinishedColumn() {
    for (auto& r : rockets)
        if (r && r->dir.y != 0) r->Finish();
}

void BonusRocketEffectData::FinishTriggerAllRockets() {
    for (auto& r : rockets)
        if (r) r->Finish();
    ReleaseColumns();
    CallBack();
}

void BonusRocketEffectData::BlockColumns(int radius) {
    Field* f = Field::Instance(GetEngine());
    if (!f) return;
    BonusBoard board(*f);
    board.BlockColumn(pos_.x, blockingObject.Get());
    // The loop stops short of radius: with pos_.x 4 and radius 2 it blocks 3, 4 and 5, and radius
    // 0 leaves just column 4.
    for (int k = 0; k < radius; ++k) {
        board.BlockColumn(pos_.x - k, blockingObject.Get());
        board.BlockColumn(pos_.x + k, blockingObject.Get());
    }
}

void BonusRocketEffectData::DoubleBomb() {
    Field* f = Field::Instance(GetEngine());
    if (!f) return;
    BonusBoard board(*f);
    BonusItem::UseRef first = bonusItems.size() > 0 ? bonusItems[0] : BonusItem::UseRef();
    BonusItem::UseRef second = bonusItems.size() > 1 ? bonusItems[1] : BonusItem::UseRef();
    // The blast gets no callback because this effect reports its own end. The five columns blocked
    // next match its width: 2 to 6 for pos_.x 4.
    board.DestroyBombBomb(pos_, first, second, {});
    for (int x = pos_.x - 2; x <= pos_.x + 2; ++x) board.BlockColumn(x, blockingObject.Get());
}

void BonusRocketEffectData::CallBack() {
    // Emptied before the call, so a callback that ends the effect again finds nothing to run.
    auto cb = std::move(callBack);
    callBack = nullptr;
    if (cb) cb();
}

void BonusRocketEffectData::OnAnimationEvent(const engine::AnimationClip::EventKey& event) {
    const std::string& n = event.name;
    if (n == "OnStartRow") OnStartRow();
    else if (n == "OnStartColumn") OnStartColumn();
    else if (n == "OnFinishedRow") OnFinishedRow();
    else if (n == "OnFinishedColumn") OnFinishedColumn();
    else if (n == "FinishTriggerAllRockets") FinishTriggerAllRockets();
    else if (n == "BlockColumns") BlockColumns(event.intParameter);
    else if (n == "DoubleBomb") DoubleBomb();
    else if (n == "Shake") {
        if (Field* f = Field::Instance(GetEngine())) BonusBoard(*f).Shake();
    }
}

bool BonusRocketEffectData::ArmedHeadsLeftBoard(bool& anyArmed) const {
    anyArmed = false;
    Field* f = Field::Instance(GetEngine());
    if (!f) return false;
    engine::Rect r = f->worldRect;
    // Grows the board by half a cell on each side: with cells of 1, a span of 0 to 9 becomes -0.5
    // to 9.5.
    r.x -= f->sqSize.x * 0.5f;
    r.y -= f->sqSize.y * 0.5f;
    r.width += f->sqSize.x;
    r.height += f->sqSize.y;
    for (auto& head : rockets) {
        if (!head || !head->start) continue;
        anyArmed = true;
        if (r.Contains(head->transform().position().xy())) return false;
    }
    // False while no head is armed, so the watcher does not end an effect whose heads have yet to
    // start.
    return anyArmed;
}

engine::Task BonusRocketEffectData::WatchHeads() {
    for (;;) {
        // After the physics of the step, so the heads' last positions have been hit-tested.
        co_await engine::FixedStep();
        bool anyArmed = false;
        if (ArmedHeadsLeftBoard(anyArmed)) {
            FinishTriggerAllRockets();
            co_return;
        }
    }
}

void BonusRocketEffectData::ReleaseColumns() {
    Field* f = Field::Instance(GetEngine());
    if (f) BonusBoard(*f).ReleaseColumns(&gameObject());
}

}  // namespace tapfall
