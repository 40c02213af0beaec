#pragma once
// Base of everything that occupies a board cell: plain blocks, bonuses and obstacles. Items are made
// from object templates by the object pool, enter the field's cell table through Field::CreateItem and
// leave it by going back to the pool (deactivation).
#include <functional>
#include <string>
#include <vector>

#include "core/TemplateRef.h"
#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Task.h"

namespace tapfall {

class ColorComponent;
class IBonus;
class ILayeredBlock;
class IOverlapItem;

class Item : public engine::Component {
public:
    // Colour read from an item that matches every colour, and from an item without colour.
    static constexpr int kAnyColor = 999;
    static constexpr int kNoColor = -1000;

    std::vector<engine::Ref<engine::SpriteRenderer>> sr;  // own and children's renderers; sr[0] names the item
    std::vector<engine::Ref<ColorComponent>> colorComponent;  // own and children's; [0] holds the colour
    bool canBePooled = false;
    bool explodable = true;
    bool fixedPosition = false;
    bool matchable = false;
    bool anyColor = false;
    bool destroyOnBottomRow = false;
    bool coloredObstacle = false;
    bool nonColoredObstacle = false;
    bool destroyObstaclesAround = false;
    bool canFallThrough = false;
    bool fallAfter = false;
    bool fallAnimated = false;
    bool touchable = false;
    engine::Vec2Int size{1, 1};  // cells covered, right and down from pos
    engine::AudioClipRef appearSound, activateSound, explosionSound;
    int localMatches = 0;
    int bonusNum = 0;
    bool premadeFromEditor = false;
    int index = 0;
    engine::Vec2Int pos{};  // the top-left cell
    // The bonus behaviour on this object (an IBonus), or null for an item that is no bonus.
    engine::Ref<engine::Component> bonus;
    int latestMoveCounter = 0;
    bool simpleItem = false;
    engine::Ref<engine::Animator> animator;
    int score = 100;
    int layerMultiplicator = 0;
    engine::Ref<engine::SortingGroup> sortingGroup;
    TemplateRef itemsParticles;
    engine::Event<> OnPress;
    engine::Event<> OnDestroyEvent;
    std::string sortingLayerName;
    // The layer stack among the children (an ILayeredBlock), or null.
    engine::Ref<engine::Component> layeredBlock;
    engine::Vec3 saveScale{1, 1, 1};
    bool falling = false;
    engine::Vec2 targetPosition{-100, -100};
    engine::SequenceHandle fallMovement;
    float startTimeGlobal = 0;
    int latestMoveCounterMatch = 0;
    // Raised with sr[0]'s sprite when the item is destroyed ("OnDestroy" is the engine's lifecycle call).
    engine::Event<engine::SpriteRef> OnDestroyed;
    engine::Event<int> OnSetLayer;
    engine::Event<int> OnMatch;

    template <class V>
    static void Describe(V& v) {
        DescribeItem<Item>(v);
    }
    // The template fields of an item, listed for a kind derived from Item (Self) as its own.
    template <class Self, class V>
    static void DescribeItem(V& v) {
        auto f = [&v](const char* name, auto member) { v(name, AsMemberOf<Self>(member)); };
        f("canBePooled", &Item::canBePooled);
        f("explodable", &Item::explodable);
        f("fixedPosition", &Item::fixedPosition);
        f("matchable", &Item::matchable);
        f("anyColor", &Item::anyColor);
        f("destroyOnBottomRow", &Item::destroyOnBottomRow);
        f("coloredObstacle", &Item::coloredObstacle);
        f("nonColoredObstacle", &Item::nonColoredObstacle);
        f("destroyObstaclesAround", &Item::destroyObstaclesAround);
        f("canFallThrough", &Item::canFallThrough);
        f("fallAfter", &Item::fallAfter);
        f("size", &Item::size);
        f("appearSound", &Item::appearSound);
        f("activateSound", &Item::activateSound);
        f("explosionSound", &Item::explosionSound);
        f("simpleItem", &Item::simpleItem);
        f("animator", &Item::animator);
        f("score", &Item::score);
        f("layerMultiplicator", &Item::layerMultiplicator);
        f("itemsParticles", &Item::itemsParticles);
    }

    Item() = default;
    // A copy keeps the template values, not the listeners or the running movement.
    Item(const Item& o);

    // 999 for an any-colour item, -1000 without colour components, else colorComponent[0].color.
    int Color() const;
    // Gives every colour component the colour.
    void SetColor(int value);

    // Drawing order layerMultiplicator + layer in the named drawing layer, then OnSetLayer(layer + 1).
    void SetLayer(int layer, const std::string& layerName);
    // The current drawing layer name.
    std::string LayerName() const;
    int SortingOrder() const;
    void BackupLayer();
    // Order 20 - pos.y in the layer saved by BackupLayer.
    void RestoreLayer();
    // Leaves the board: moved out of sight at once; after delay seconds its cell is cleared and the
    // object deactivated (which gives it back to the pool).
    void PutBackIntoPool(float delay);
    engine::Task DeleteDelay(float delay);
    bool IsOverlapFixed() const;
    // The overlay lying on the item's cell, or null.
    Item* overlapItem() const;
    IBonus* Bonus() const;
    ILayeredBlock* LayeredBlock() const;
    void SqueezeAnimation(std::function<void()> squeeze, std::function<void()> unsqueeze, float duration);
    void UnSqueezeAnimation(std::function<void()> unsqueeze, float duration);

    // Tap entry point: accepted when touchable (or a boost waits), the level is Playing or Tutorial
    // and the pointer is not over an interface element; then OnPress and the level's tap handling.
    virtual void ActivateItem();
    // Starts the destruction of the item; the matching code completes the score, effects, overlays and
    // obstacle damage of a destruction. Here: the item leaves its cells and goes back to the pool.
    virtual void DestroyItemStart(bool noScore, float delay, bool noEffect, std::string effectName,
                                  bool destroyAround);
    virtual void Rotate(float rotation);
    // Starts the fall towards the square of the item's current index; the falling code provides the
    // movement. Until it does, the item is put on its square at once.
    void MoveTo();

    void Awake() override;
    void OnEnable() override;
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(engine::PointerEventData& e) override;

private:
    template <class Self, class M>
    static M Self::*AsMemberOf(M Item::*member) {
        return static_cast<M Self::*>(member);
    }
    engine::Vec3 SquarePoint() const;
    std::string homeLayer_;  // the template's drawing layer, where a reused item draws again
};

}  // namespace tapfall
