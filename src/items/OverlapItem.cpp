/*
 * Passes taps and destruction starts down to the covered item, which is looked up by index at each
 * call. The overlay itself goes in DestroyObstacle, which unlinks it from the board, runs the
 * common rule, shows the effect and returns it to the pool. The removed_ flag guards both ways in
 * until OnEnable clears it.
 */
#include "items/OverlapItem.h"

#include "board/Field.h"
#include "board/IBoardSounds.h"
#include "board/ILevelContext.h"
#include "board/IObjectPool.h"
#include "board/Square.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/ParticleBurst.h"
#include "engine/Resources.h"

namespace tapfall {

void OverlapItem::OnEnable() {
    Item::OnEnable();
    removed_ = false;
}

Item* OverlapItem::itemUnder() const {
    Field* f = Field::Instance(GetEngine());
    if (!f || index < 0 || index >= int(f->items.size())) return nullptr;
    return f->items[size_t(index)].Get();
}

void OverlapItem::ActivateItem() {
    if (Item* under = itemUnder()) under->ActivateItem();
}

void OverlapItem::DestroyItemStart(bool /*noScore*/, float /*delay*/, bool /*noEffect*/,
                                   std::string /*effectName*/, bool /*destroyAround*/) {
    // Without this, the destruction that the common rule starts again would pass through to the
    // item just uncovered.
    if (removed_) return;
    if (Item* under = itemUnder())
        under->DestroyItemStart(false, 0, false, "", false);
    else
        DestroyObstacle(*this);
}

void OverlapItem::DestroyObstacle(Item& itemDestroyed) {
    // The common obstacle rule below starts this overlay's destruction again; it must not come back here.
    if (removed_) return;
    removed_ = true;
    auto& e = GetEngine();
    if (!sr.empty() && sr[0])
        ILevelContext::Of(e).DestroySpriteEvent(sr[0]->sprite, transform().position().xy(), this);
    if (Field* f = Field::Instance(e); f && index >= 0 && index < int(f->overlapItems.size())) {
        // Only links that still point to this overlay are cleared, so another one lying in the
        // cell keeps its own.
        if (f->overlapItems[size_t(index)].Get() == this) f->overlapItems[size_t(index)] = nullptr;
        if (Square* s = f->squares[size_t(index)].Get(); s && s->overlapItem.Get() == this)
            s->overlapItem = nullptr;
    }
    if (Item* under = itemUnder()) under->touchable = true;
    Item::DestroyObstacle(itemDestroyed);
    // Must come before the return to the pool, as the effect is placed at this overlay's position.
    ShowRemoval();
    PutBackIntoPool(0);
}

void OverlapItem::ShowRemoval() {
    auto& e = GetEngine();
    if (explosionSound)
        if (IBoardSounds* sounds = IBoardSounds::Of(e)) sounds->PlayLimitSound(explosionSound);
    if (itemsParticles.Empty()) return;
    engine::GameObject* fx = nullptr;
    if (IObjectPool* pool = IObjectPool::Of(e)) fx = pool->GetPooledObject(itemsParticles.Name());
    // A new instance is made only when the pool gives none and the template exists.
    if (!fx && e.resources().HasTemplate(itemsParticles.Path())) {
        fx = &e.resources().LoadTemplate(itemsParticles.Path())->Instantiate(e);
        // Made outside the pool, it has no pool to go back to.
        for (auto* burst : fx->GetComponentsInChildren<engine::ParticleBurst>(true))
            burst->stopAction = engine::ParticleStopAction::Destroy;
    }
    if (fx) fx->transform().SetPosition(transform().position());
}

}  // namespace tapfall
