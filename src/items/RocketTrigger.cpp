/*
 * Turns collider contacts of a flying head into hits on board items. StartTrigger clears the hit
 * list and switches the box on, Hit filters each contact by cell and distance from the head's
 * line, and Finish ends it.
 */
#include "items/RocketTrigger.h"

#include <cstdlib>

#include "board/Field.h"
#include "board/Item.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "items/BonusBoard.h"
#include "items/BonusRocketEffectData.h"
#include "items/Rocket.h"

namespace tapfall {

void RocketTrigger::Awake() {
    if (!box) box = GetComponent<engine::BoxCollider2D>();
    if (dir.y != 0) isVertical = true;
    // Disarmed until an effect arms it.
    if (box && !start) box->SetEnabled(false);
}

void RocketTrigger::StartTrigger(BonusRocketEffectData* effect) {
    thisBonusParent = effect;
    Field* f = Field::Instance(GetEngine());
    items.assign(f ? size_t(f->size.x * f->size.y) : 0, false);
    start = true;
    if (box) box->SetEnabled(true);
}

void RocketTrigger::Finish() {
    start = false;
    if (box) box->SetEnabled(false);
}

void RocketTrigger::Hit(engine::Collider2D& other) {
    if (!start || &other.gameObject() == &gameObject()) return;
    Item* item = other.gameObject().GetComponent<Item>();
    if (!item || !item->explodable) return;
    Field* f = Field::Instance(GetEngine());
    if (!f || !f->IsInsideField(item->pos)) return;
    const size_t cell = size_t(item->pos.x + f->size.x * item->pos.y);
    if (cell >= items.size() || items[cell]) return;
    // Marked per cell, x + width * y: on a board 9 wide, cell (4, 2) is entry 22. Repeated
    // contacts from the stay callback then stop at the check above.
    items[cell] = true;
    BonusRocketEffectData* parent = thisBonusParent.Get();
    if (!parent) {
        item->DestroyItemStart(false, 0, false, "", false);
        return;
    }
    // With wide 1 and a vertical head launched in column 4, columns 3 to 5 pass.
    if (isVertical ? std::abs(item->pos.x - startPos.x) > wide : std::abs(item->pos.y - startPos.y) > wide) return;
    if (isVertical) BonusBoard(*f).BlockColumn(item->pos.x, &gameObject());
    // Turned before the hit, because the rocket picks its line from its direction when it goes
    // off. One already activated keeps its direction.
    if (auto* rocket = dynamic_cast<Rocket*>(item); rocket && !rocket->activated) {
        // The chained rocket clears the line across this head's own.
        if (isVertical && !rocket->IsHorrizontal()) rocket->SetHorizontal(true);
        else if (!isVertical && rocket->IsHorrizontal()) rocket->SetHorizontal(false);
    }
    item->DestroyItemStart(false, parent->delayToDestroy, false, "", false);
}

}  // namespace tapfall
