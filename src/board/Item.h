#pragma once
// Base of everything that occupies a board cell: plain blocks, bonuses and obstacles. Items are made
// from object templates by the object pool, enter the field's cell table through Field::CreateItem and
// leave it by going back to the pool (deactivation).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/ColorComponent.h"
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

class Field;
class IBonus;
class ILayeredBlock;
class IOverlapItem;

class Item : public engine::Component {
public:
    // Colour read from an item that matches every colour, and from an item without colour.
    static constexpr int kAnyColor = 999;
    static constexpr int kNoColor = -1000;

    // What the board's per-frame group scan reads of every item, kept together so that it costs the scan
    // as few cache lines per item as possible.
    std::vector<engine::Ref<ColorComponent>> colorComponent;  // own and children's; [0] holds the colour
    engine::Vec2Int pos{};       // the top-left cell
    engine::Vec2Int size{1, 1};  // cells covered, right and down from pos
    int localMatches = 0;
    int bonusNum = 0;
    int latestMoveCounterMatch = 0;
    bool matchable = false;
    bool anyColor = false;
    bool falling = false;
    bool fixedPosition = false;

private:
    // Board scan bookkeeping (Field::CheckMatches): stamps make "already in the group" and "already
    // recorded" constant-time tests, and a group's size is shared by its same-colour members.
    friend class Field;
    uint64_t searchStamp_ = 0;   // the group search that last took the item in
    uint64_t recordedScan_ = 0;  // the board scan that last recorded the item in a group
    uint64_t sharedScan_ = 0;    // the board scan whose group size the item was given without a search
    uint64_t listedStamp_ = 0;   // the listing of the board's items that last took the item in
    int sharedColor_ = 0, sharedSize_ = 0, sharedBonus_ = 0;
    int hintShown_ = 0;  // the bonus number OnMatch last told

public:
    std::vector<engine::Ref<engine::SpriteRenderer>> sr;  // own and children's renderers; sr[0] names the item
    bool canBePooled = false;
    bool explodable = true;
    bool destroyOnBottomRow = false;
    bool coloredObstacle = false;
    bool nonColoredObstacle = false;
    bool destroyObstaclesAround = false;
    bool canFallThrough = false;
    bool fallAfter = false;
    bool fallAnimated = false;
    bool touchable = false;
    engine::AudioClipRef appearSound, activateSound, explosionSound;
    bool premadeFromEditor = false;
    int index = 0;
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
    engine::Vec2 targetPosition{-100, -100};
    engine::SequenceHandle fallMovement;
    float startTimeGlobal = 0;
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
    int Color() const { return ColorFrom(colorComponent.empty() ? nullptr : colorComponent[0].Get()); }
    // The colour, given colorComponent[0] already resolved (null: none, or gone).
    int ColorFrom(const ColorComponent* first) const {
        if (anyColor) return kAnyColor;
        return first ? first->color : kNoColor;
    }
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
    // The same, asked by the board itself (no instance lookup).
    bool IsOverlapFixed(const Field& field) const;
    // The overlay lying on the item's cell, or null.
    Item* overlapItem() const;
    Item* OverlayIn(const Field& field) const;
    IBonus* Bonus() const;
    ILayeredBlock* LayeredBlock() const;
    void SqueezeAnimation(std::function<void()> squeeze, std::function<void()> unsqueeze, float duration);
    void UnSqueezeAnimation(std::function<void()> unsqueeze, float duration);

    // Tap entry point: accepted when touchable (or a boost waits), the level is Playing or Tutorial
    // and the pointer is not over an interface element; then OnPress and the level's tap handling.
    virtual void ActivateItem();
    virtual void Rotate(float rotation);

    // ---- groups (FieldMatching.cpp) ----
    // Group search from this item: the level's matchedSquares becomes the item and every matchable,
    // resting item of its colour (or any colour) connected to it through left, right, upper and lower
    // neighbours of each member's top-left cell, in depth-first order. Stores localMatches, bonusNum
    // and latestMoveCounterMatch and raises OnMatch(bonusNum) when that number changed (the hint is
    // already showing otherwise; a block leaves the pool with 0). Returns the group size.
    int CheckMatches();
    // The recursive step of the search, through this item's neighbours, with the search colour.
    void CheckMatches(int color);

    // ---- destruction (ItemDestruction.cpp) ----
    // Starts the destruction: at most once per move, never for a bonus that has not gone off, one layer
    // of a layer stack, OnDestroyEvent, the obstacles around (with destroyAround), then the finish.
    virtual void DestroyItemStart(bool noScore, float delay, bool noEffect, std::string effectName,
                                  bool destroyAround);
    // The common end of every destruction: the overlay on the cell, the cell table, sound, effect,
    // score, the target report, OnDestroyed and the way back to the pool (after delay seconds).
    void DestroyItemFinish(float delay, bool noEffect, std::string effectName, bool noScore);
    // With destroyAround and the template's destroyObstaclesAround: DestroyObstaclesAround().
    void DestroyObstacles(bool destroyAround);
    // Damages the obstacles among the four neighbours (left, right, up, down).
    void DestroyObstaclesAround();
    // Damages this item if it is an obstacle, on behalf of item.
    void DestroyObstacles(Item& item);
    // Damage by a destroyed neighbour: a coloured obstacle of a block colour (0 to 5) goes when the
    // neighbour has its colour, a non-coloured obstacle always, anything else stays. Obstacles override it.
    virtual void DestroyObstacle(Item& itemDestroyed);

    // ---- falling (ItemFalling.cpp) ----
    // Finds the lowest place below the item at (itemX, itemY) that the whole item fits into, moves the
    // item there in the cell table at once and starts (or retargets) its fall movement.
    void CheckBelow(int itemX, int itemY);
    // Starts the fall towards the square of the item's current index (new blocks above the board).
    void MoveTo();
    // The fall movement: speed from the game settings' falling curve over the time since the chain of
    // falls started (the per-column speed handed in is not applied); pauses while the level is won and
    // goes on from there; may find a deeper place on the way or on landing and carry on without a stop.
    engine::Task MoveToCor(engine::Vec2 destPos, float speed);
    // End of a fall: an item that must reach the bottom is destroyed there, the overlay decides taps,
    // the bounce plays.
    void StopFall();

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
    // Steps 3 to 6 of a group search: the group's size and bonus number on the item, the hint.
    void TakeGroup(int groupSize, int groupBonus);
    // Step 5 of a fall: towards the square of the current pos, unless already on the way there.
    void StartFall();
    std::string homeLayer_;  // the template's drawing layer, where a reused item draws again
    int fallGeneration_ = 0;  // which fall movement is the current one; a retarget moves it on
};

}  // namespace tapfall
