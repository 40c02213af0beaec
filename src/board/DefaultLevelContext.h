#pragma once
// A plain level context: state and counters in fields, groups recorded as the level manager records
// them, taps counted but not acted on. The board works with it when no level manager is registered.
#include <functional>
#include <memory>

#include "board/ILevelContext.h"

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

class DefaultLevelContext final : public ILevelContext {
public:
    // Reads the bonus table from "Settings/BonusMatchesSettings" when there is one.
    explicit DefaultLevelContext(engine::Engine& engine);

    GameState state = GameState::Prepare;
    int colors = 4;
    int moves = 0;
    int afterMoves = 0;
    bool loaded = false;
    bool bonusAnimating = false;
    bool boostWaiting = false;
    BonusMatchesSettings bonusTable;
    std::vector<engine::Ref<Item>> matched;
    std::vector<Matches> groups;
    int taps = 0;
    int score = 0;            // points of the destroyed items
    int movesChecks = 0;      // per-frame win and loss decisions asked for
    float fallSpeed = 10.f;   // base of the per-column fall speeds
    struct ScorePop {
        int value = 0;
        engine::Vec3 position{};
    };
    std::vector<ScorePop> scorePops;  // every floating score shown, in order
    // Called for every tap handed over (tests and tool scenes watch taps through it).
    std::function<void(Item&)> onActivate;
    // Raised by whoever plays the moves (tests, tool scenes).
    engine::Event<> startMove, afterMove;
    // Every destroyed piece reported for the targets, in order.
    struct SpriteReport {
        engine::SpriteRef image;
        engine::Vec2 position;
        engine::Ref<Item> item;
    };
    std::vector<SpriteReport> spriteReports;
    std::function<void(const SpriteReport&)> onDestroySprite;
    // Target entries as the level would show them: their pictures and whether they are done.
    struct TargetEntry {
        std::vector<engine::SpriteRef> sprites;
        bool done = false;
    };
    std::vector<TargetEntry> targetEntries;

    GameState gameState() const override { return state; }
    void SetGameState(GameState s) override { state = s; }
    int maxColors() const override { return colors; }
    int moveCounter() const override { return moves; }
    void SetMoveCounter(int value) override { moves = value; }
    int moveAfterCounter() const override { return afterMoves; }
    bool levelLoaded() const override { return loaded; }
    bool bonusAppearAnimate() const override { return bonusAnimating; }
    const BonusMatchesSettings& bonusMatch() const override { return bonusTable; }
    std::vector<engine::Ref<Item>>& matchedSquares() override { return matched; }
    std::vector<Matches>& matches() override { return groups; }
    void AddMatches() override;
    bool IsBoostWaiting() const override { return boostWaiting; }
    void ActivateItem(Item& item) override;
    void CheckMovesAndTargets() override { ++movesChecks; }
    void AddScore(int points) override { score += points; }
    float speed() const override { return fallSpeed; }
    void ShowScorePop(int value, engine::Vec3 position) override { scorePops.push_back({value, position}); }
    engine::Event<>& OnStartMove() override { return startMove; }
    engine::Event<>& OnAfterMove() override { return afterMove; }
    void DestroySpriteEvent(engine::SpriteRef image, engine::Vec2 position, Item* item) override;
    std::optional<bool> IsTargetDone(const engine::SpriteRef& image) const override;
};

}  // namespace tapfall
