// Destruction of board items: start and finish, overlays, damage to neighbouring obstacles, the
// destruction effect, score and the target report.
#include "board/ExplosionColors.h"
#include "board/Field.h"
#include "board/IBoardSounds.h"
#include "board/IBonus.h"
#include "board/ILayeredBlock.h"
#include "board/ILevelContext.h"
#include "board/IObjectPool.h"
#include "board/IOverlapItem.h"
#include "board/Item.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/ParticleBurst.h"
#include "engine/Resources.h"

namespace tapfall {

using engine::GameObject;
using engine::Ref;

namespace {

// Block colours run from 0 to 5; reserved values (colourless, jelly) never pair a coloured obstacle.
constexpr int kBlockColours = 6;

bool LayersLeft(const Item& item) {
    ILayeredBlock* layers = item.LayeredBlock();
    return layers && layers->CurrentLayer() > 0;
}

}  // namespace

void Item::DestroyItemStart(bool noScore, float delay, bool noEffect, std::string effectName, bool destroyAround) {
    auto& ctx = ILevelContext::Of(GetEngine());
    if (latestMoveCounter > 0 && ctx.moveCounter() <= latestMoveCounter) return;
    latestMoveCounter = ctx.moveCounter();
    if (IBonus* b = Bonus(); b && !b->IsActivated()) return;
    if (ILayeredBlock* layers = LayeredBlock()) layers->ChangeLayer(-1);
    OnDestroyEvent();
    DestroyObstacles(destroyAround);
    DestroyItemFinish(delay, noEffect, std::move(effectName), noScore);
}

void Item::DestroyItemFinish(float delay, bool noEffect, std::string effectName, bool noScore) {
    auto& e = GetEngine();
    Field* field = Field::Instance(e);

    // An overlay on the cell takes the hit first and may keep the item.
    Item* overlay = overlapItem();
    if (overlay && overlay != this && overlay->gameObject().activeInHierarchy()) {
        auto* ov = dynamic_cast<IOverlapItem*>(overlay);
        const bool destroyWithItem = ov && ov->IsDestroyWithItem();
        Ref<Item> hit(overlay);
        overlay->DestroyObstacle(*this);
        if (!noEffect) {
            if (!destroyWithItem) return;
            const bool present = hit && hit->gameObject().activeInHierarchy() && field &&
                                 index >= 0 && index < int(field->overlapItems.size()) &&
                                 field->overlapItems[size_t(index)] == hit;
            if (present && !hit->explodable) return;
        }
    }

    const bool leaves = !LayersLeft(*this);
    if (field && leaves && field->GetItem(pos) == this) field->FillItemsArray(nullptr, pos.x, pos.y, size, true);

    if (explosionSound)
        if (IBoardSounds* sounds = IBoardSounds::Of(e)) sounds->PlayLimitSound(explosionSound);

    const engine::Vec3 at = transform().position();
    if (!noEffect && !itemsParticles.Empty()) {
        const std::string name = effectName.empty() ? itemsParticles.Name() : effectName;
        GameObject* fx = nullptr;
        if (IObjectPool* pool = IObjectPool::Of(e)) fx = pool->GetPooledObject(name);
        if (!fx && e.resources().HasTemplate(itemsParticles.Path())) {
            fx = &e.resources().LoadTemplate(itemsParticles.Path())->Instantiate(e);
            // A copy outside the pool has nowhere to go back to once its particles are gone.
            for (auto* burst : fx->GetComponentsInChildren<engine::ParticleBurst>(true))
                burst->stopAction = engine::ParticleStopAction::Destroy;
        }
        if (fx) {
            if (auto* colours = fx->GetComponent<ExplosionColors>()) colours->SetColor(Color());
            fx->transform().SetPosition(at);
        } else {
            e.log().Error(name + " not found in pool");
        }
    }

    auto& ctx = ILevelContext::Of(e);
    if (!noScore) ctx.AddScore(score);

    engine::SpriteRef picture = !sr.empty() && sr[0] ? sr[0]->sprite : nullptr;
    if (leaves) ctx.DestroySpriteEvent(picture, at.xy(), this);
    OnDestroyed(picture);

    if (!leaves) return;
    // An item the cell table has already let go of is inactive: nothing is left to wait for.
    PutBackIntoPool(gameObject().activeInHierarchy() ? delay : 0.f);
}

void Item::DestroyObstacles(bool destroyAround) {
    if (destroyObstaclesAround && destroyAround) DestroyObstaclesAround();
}

void Item::DestroyObstaclesAround() {
    Field* field = Field::Instance(GetEngine());
    if (!field) return;
    std::array<Ref<Item>, 4> around;
    const auto cross = field->GetItemsCross(*this);
    for (size_t k = 0; k < cross.size(); ++k) around[k] = cross[k];
    // Taken before any damage: a neighbour that goes meanwhile is skipped, the others still take theirs.
    for (auto& n : around)
        if (Item* item = n.Get(); item && (item->coloredObstacle || item->nonColoredObstacle))
            item->DestroyObstacle(*this);
}

void Item::DestroyObstacles(Item& item) {
    if (coloredObstacle || nonColoredObstacle) DestroyObstacle(item);
}

void Item::DestroyObstacle(Item& itemDestroyed) {
    if (coloredObstacle) {
        const int c = Color();
        if (c >= 0 && c < kBlockColours && c == itemDestroyed.Color()) DestroyItemStart(false, 0, false, "", false);
    } else if (nonColoredObstacle) {
        DestroyItemStart(false, 0, false, "", false);
    }
}

}  // namespace tapfall
