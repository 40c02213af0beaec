/*
 * Carries a board piece through its pooled life: Awake gathers its parts, OnEnable resets what the
 * last use left behind, and PutBackIntoPool parks it, takes it off the field and deactivates it. A
 * tap reaches ActivateItem, which filters it by touchability, game state and UI before passing it
 * to the level context. Drawing order goes through SetLayer, which prefers a sorting group over
 * the single renderers. Overlays are not held here but read from the field's table by index.
 */
#include "board/Item.h"

#include "board/ColorComponent.h"
#include "board/Field.h"
#include "board/IBonus.h"
#include "board/ILayeredBlock.h"
#include "board/ILevelContext.h"
#include "board/IOverlapItem.h"
#include "board/Square.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputSystem.h"
#include "engine/AudioSystem.h"
#include "engine/PointerEventData.h"
#include "engine/Tween.h"

namespace tapfall {

using engine::Ref;
using engine::Vec3;

// Copies settings only; the parts found in Awake, such as colorComponent, sr and bonus, belong to
// the source object and are found again for the copy.
Item::Item(const Item& o)
    : Component(o),
      size(o.size),
      matchable(o.matchable),
      anyColor(o.anyColor),
      fixedPosition(o.fixedPosition),
      canBePooled(o.canBePooled),
      explodable(o.explodable),
      destroyOnBottomRow(o.destroyOnBottomRow),
      coloredObstacle(o.coloredObstacle),
      nonColoredObstacle(o.nonColoredObstacle),
      destroyObstaclesAround(o.destroyObstaclesAround),
      canFallThrough(o.canFallThrough),
      fallAfter(o.fallAfter),
      appearSound(o.appearSound),
      activateSound(o.activateSound),
      explosionSound(o.explosionSound),
      simpleItem(o.simpleItem),
      animator(o.animator),
      score(o.score),
      layerMultiplicator(o.layerMultiplicator),
      itemsParticles(o.itemsParticles) {}

void Item::Awake() {
    auto& go = gameObject();
    colorComponent.clear();
    for (auto* c : go.GetComponentsInChildren<ColorComponent>(true)) colorComponent.emplace_back(c);
    sr.clear();
    for (auto* r : go.GetComponentsInChildren<engine::SpriteRenderer>(true)) sr.emplace_back(r);
    sortingGroup = go.GetComponent<engine::SortingGroup>();
    bonus = nullptr;
    // The first component that implements IBonus wins; it is kept as a component reference and
    // cast back in Bonus().
    for (auto& c : go.components())
        if (dynamic_cast<IBonus*>(c.get())) {
            bonus = c.get();
            break;
        }
    if (!animator) animator = go.GetComponent<engine::Animator>();
    layeredBlock = nullptr;
    if (auto* lb = go.GetComponentInChildren<ILayeredBlock>(true)) layeredBlock = dynamic_cast<engine::Component*>(lb);
    // Read after sortingGroup and sr are filled, since LayerName looks at both; PutBackIntoPool
    // returns to this layer.
    homeLayer_ = LayerName();
}

void Item::OnEnable() {
    fallAnimated = false;
    touchable = true;
    startTimeGlobal = 0;
    falling = false;
    targetPosition = {-100, -100};
    hintShown_ = 0;      // the hint of a block leaving the pool shows no bonus
    ++fallGeneration_;   // a movement of its last use is over
    if (appearSound) {
        // Items enabled in other states, Regen for example, appear without sound.
        GameState s = ILevelContext::Of(GetEngine()).gameState();
        if (s == GameState::Playing || s == GameState::PreWinAnimation)
            GetEngine().System<engine::AudioSystem>().Play({.clip = appearSound});
    }
    if (animator && animator->isActiveAndEnabled()) animator->Rebind();
}

void Item::SetColor(int value) {
    for (auto& c : colorComponent)
        if (c) c->SetColor(value);
}

std::string Item::LayerName() const {
    if (sortingGroup) return sortingGroup->sortingLayerName;
    for (auto& r : sr)
        if (r) return r->sortingLayerName;
    return "Default";
}

int Item::SortingOrder() const {
    if (sortingGroup) return sortingGroup->sortingOrder;
    for (auto& r : sr)
        if (r) return r->sortingOrder;
    return 0;
}

void Item::SetLayer(int layer, const std::string& layerName) {
    if (sortingGroup) {
        sortingGroup->sortingOrder = layerMultiplicator + layer;
        sortingGroup->sortingLayerName = layerName;
    } else {
        for (auto& r : sr)
            if (r) {
                r->sortingOrder = layerMultiplicator + layer;
                r->sortingLayerName = layerName;
            }
    }
    // The hook gets 5 for layer 4, without layerMultiplicator, while the item itself is drawn at
    // layerMultiplicator + 4.
    OnSetLayer(layer + 1);
}

void Item::BackupLayer() { sortingLayerName = LayerName(); }

// Needs an earlier BackupLayer for the layer name. The order falls as pos.y grows: row 3 gives 17,
// row 8 gives 12.
void Item::RestoreLayer() { SetLayer(20 - pos.y, sortingLayerName); }

void Item::PutBackIntoPool(float delay) {
    // Back in the template's own layer, so a reused item draws over the board again.
    SetLayer(1, homeLayer_.empty() ? std::string("Default") : homeLayer_);
    // Moved out of the way at once, while with a delay the item is neither deleted from the field
    // nor deactivated until DeleteDelay ends.
    transform().SetPosition(Vec3{-2000, 0, 0});
    if (delay > 0) {
        StartSequence(DeleteDelay(delay));
        return;
    }
    if (Field* f = Field::Instance(GetEngine())) f->DeleteItem(*this);
    gameObject().SetActive(false);
}

engine::Task Item::DeleteDelay(float delay) {
    co_await engine::Wait(delay);
    if (Field* f = Field::Instance(GetEngine())) f->DeleteItem(*this);
    gameObject().SetActive(false);
}

Item* Item::overlapItem() const {
    Field* f = Field::Instance(GetEngine());
    return f ? OverlayIn(*f) : nullptr;
}

Item* Item::OverlayIn(const Field& f) const {
    // An index outside the table means no overlay.
    if (index < 0 || index >= int(f.overlapItems.size())) return nullptr;
    return f.overlapItems[size_t(index)].Get();
}

bool Item::IsOverlapFixed() const {
    Field* f = Field::Instance(GetEngine());
    return f && IsOverlapFixed(*f);
}

bool Item::IsOverlapFixed(const Field& f) const {
    Item* o = OverlayIn(f);
    // An inactive overlay no longer holds its item.
    if (!o || !o->gameObject().activeInHierarchy()) return false;
    auto* ov = dynamic_cast<IOverlapItem*>(o);
    return ov && ov->IsFixedItem();
}

IBonus* Item::Bonus() const { return dynamic_cast<IBonus*>(bonus.Get()); }

ILayeredBlock* Item::LayeredBlock() const { return dynamic_cast<ILayeredBlock*>(layeredBlock.Get()); }

void Item::ActivateItem() {
    auto& ctx = ILevelContext::Of(GetEngine());
    // A waiting boost may act on an item that is not touchable.
    if (!touchable && !ctx.IsBoostWaiting()) return;
    GameState s = ctx.gameState();
    if (s != GameState::Playing && s != GameState::Tutorial) return;
    if (engine::InputSystem::Of(GetEngine()).IsPointerOverUI()) return;
    OnPress();
    ctx.ActivateItem(*this);
}

void Item::OnPointerDown(engine::PointerEventData& /*e*/) { ActivateItem(); }

void Item::Rotate(float rotation) { transform().SetLocalRotation(rotation); }

Vec3 Item::SquarePoint() const {
    Field* f = Field::Instance(GetEngine());
    Square* s = f ? f->GetSquare(pos) : nullptr;
    // Without a field or a square at pos, the item's own position stands in.
    if (!s) return transform().position();
    auto p = Square::GetWorldPosition(*s, *this);
    return {p.x, p.y, 0};
}

void Item::SqueezeAnimation(std::function<void()> squeeze, std::function<void()> unsqueeze, float duration) {
    // Saved before shrinking because UnSqueezeAnimation grows back to it, so the item must be at
    // its full scale here. With a duration of 0.2 s the round trip lasts 0.4 s.
    saveScale = transform().localScale();
    Ref<Item> self(this);
    engine::DOScale(gameObject(), 0.f, duration)
        .OnComplete([self, squeeze = std::move(squeeze), unsqueeze = std::move(unsqueeze), duration]() mutable {
            if (squeeze) squeeze();
            // Checked after squeeze, which may have destroyed the item; unsqueeze is then not
            // called.
            if (self) self->UnSqueezeAnimation(std::move(unsqueeze), duration);
        });
}

void Item::UnSqueezeAnimation(std::function<void()> unsqueeze, float duration) {
    engine::DOScale(gameObject(), saveScale, duration).OnComplete([unsqueeze = std::move(unsqueeze)] {
        if (unsqueeze) unsqueeze();
    });
}

}  // namespace tapfall
