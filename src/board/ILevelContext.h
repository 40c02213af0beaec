#pragma once
// What the board needs from the level being played: its state, colour count, counters and group lists.
// The level manager implements it and registers itself with Register (in its Awake); until one is
// registered, and after it is gone, the board uses the engine's DefaultLevelContext.
#include <optional>
#include <vector>

#include "board/Matches.h"
#include "core/BonusMatchesSettings.h"
#include "core/Enums.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Sprite.h"

namespace tapfall::engine {
class Component;
class Engine;
}  // namespace tapfall::engine

namespace tapfall {

class Item;
class DefaultLevelContext;

class ILevelContext {
public:
    virtual ~ILevelContext() = default;

    virtual GameState gameState() const = 0;
    // Setting a state runs its entry action, also when the value does not change.
    virtual void SetGameState(GameState state) = 0;
    // Colours in play: every random block colour is below it.
    virtual int maxColors() const = 0;
    virtual int moveCounter() const = 0;
    // A bonus that goes off counts as a move of its own here (the moves left do not change).
    virtual void SetMoveCounter(int value) = 0;
    virtual int moveAfterCounter() const = 0;
    virtual bool levelLoaded() const = 0;
    // A bonus is being created in the middle of a move; the refill waits for it.
    virtual bool bonusAppearAnimate() const = 0;
    // The group-size-to-bonus table.
    virtual const BonusMatchesSettings& bonusMatch() const = 0;
    // The scratch list of the current group search and the groups of the last board scan.
    virtual std::vector<engine::Ref<Item>>& matchedSquares() = 0;
    virtual std::vector<Matches>& matches() = 0;
    // Records matchedSquares as a new group unless one of its items is in a recorded group already.
    // The board scan calls it only for a group none of whose items it has recorded in this scan (it
    // tells that in constant time per item), so an implementation may append a copy without looking.
    virtual void AddMatches() = 0;
    // An in-level boost waits for the item it should act on.
    virtual bool IsBoostWaiting() const = 0;
    // A tap on a board item that the item accepted.
    virtual void ActivateItem(Item& item) = 0;
    // The per-frame win and loss decision; the board calls it right after rebuilding the groups.
    virtual void CheckMovesAndTargets() = 0;
    // Adds points to the level's score and refreshes its display (the level manager overrides it).
    virtual void AddScore(int /*points*/) {}
    // Base of the per-column fall speeds drawn at each compaction (they are drawn in [speed, speed + 5)).
    virtual float speed() const { return 10.f; }
    // A floating score at a world position.
    virtual void ShowScorePop(int value, engine::Vec3 position) = 0;
    // Bonuses made during a move that the move must still see off (the pinwheel combinations add them).
    // The base keeps a list of its own that no move reads: a context with moves returns the one it reads.
    virtual std::vector<engine::Ref<Item>>& DestroyingBonusesList() { return destroyingBonuses_; }

    // The level's move events: OnStartMove when a tap sequence starts, OnAfterMove once per move after
    // its bonuses have gone off. Listeners subscribe when enabled and unsubscribe when disabled. The base
    // keeps events of its own that nobody raises: a context with moves returns the ones it raises.
    virtual engine::Event<>& OnStartMove() { return startMove_; }
    virtual engine::Event<>& OnAfterMove() { return afterMove_; }
    // A destroyed piece that may count for a target: its picture at a world position, and the item
    // (null when none). The base has no targets, so nothing counts.
    virtual void DestroySpriteEvent(engine::SpriteRef /*image*/, engine::Vec2 /*position*/, Item* /*item*/) {}
    // Whether the first of the level's target entries whose pictures include image is done; nullopt
    // when no entry counts the picture (the base has no targets).
    virtual std::optional<bool> IsTargetDone(const engine::SpriteRef& /*image*/) const { return std::nullopt; }

    // The context of an engine: the registered one while its owner lives, else the engine's default.
    static ILevelContext& Of(engine::Engine& engine);
    // The engine's default context (scenes and tests without a level manager set it up).
    static DefaultLevelContext& Default(engine::Engine& engine);
    // Makes context the engine's level context for as long as owner lives (a later call replaces it).
    static void Register(engine::Component& owner, ILevelContext& context);
    // Withdraws the context of owner, if it is the registered one.
    static void Unregister(engine::Component& owner);

private:
    engine::Event<> startMove_, afterMove_;
    std::vector<engine::Ref<Item>> destroyingBonuses_;
};

}  // namespace tapfall
