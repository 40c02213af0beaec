#pragma once
// The controller of one level being played: loads the level, owns the game state and its state
// machine, turns every tap on a board item into a move (group removal, bonus creation, queued bonuses,
// waiting for the board to settle), counts moves, decides win and loss, runs the end-of-level
// animation, regenerates a board without moves and places the boosts chosen before the level.
//
// One per level scene (LevelManager::Instance()); a second one destroys its own object. It is the
// board's level context (ILevelContext) while it lives. Its class-wide events live per engine in
// LevelManagerEvents. Popups, the profile, boosts, the tutorial and sounds are reached through the
// level's small interfaces (ILevelPopups, ILevelProfile, ILevelBoosts, ILevelTutorial,
// ILevelServices) that the higher libraries register.
//
// Entry actions of the states (run by SetGameState, also when the value does not change):
//   Prepare          show "play2"; when it has hidden: CameraAnimation
//   CameraAnimation  when the camera has reached the board already: PrepareTutorial
//   Playing          the first time: place the pre-level boosts (SetBoosts)
//   GameOver         show "lose"
//   Win              store (levelNum, stars, score) through the profile; show "win"
//   Prefailed        WinLoseEvent(score, stars, moves, true); show "outOfMoves"
//   PreWin           preference "win" = 1 (saved); profile win flag; after 1 s show "preComplete"
//   PreWinAnimation  WinLoseEvent(score, stars, moves, false); show skipWIn; the pre-win sequence
//   Regen            the regeneration sequence (RegenLevel)
//   PrepareTutorial  the registered tutorial decides (with none, Playing); while "play2" is still on
//                    screen the decision waits for it to close
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/Field.h"
#include "board/ILevelContext.h"
#include "board/Matches.h"
#include "core/BonusMatchesSettings.h"
#include "core/DebugSettings.h"
#include "core/Enums.h"
#include "core/GameSettings.h"
#include "core/Level.h"
#include "core/TemplateRef.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/Task.h"
#include "level/LevelManagerEvents.h"
#include "level/PlayCounter.h"
#include "level/TargetObject.h"

namespace tapfall::engine {
class GameObject;
}

namespace tapfall {

class Item;

class LevelManager : public engine::Component, public ILevelContext {
public:
    static constexpr const char* kOpenLevelTest = "OpenLevelTest";
    static constexpr const char* kWinKey = "win";
    static constexpr const char* kAnimatedTargetTag = "AnimatedTarget";
    static constexpr double kSkipTimeScale = 100;

    int levelNum = 1;
    // Bonuses made during a move that the move must still set off (the pinwheel combinations fill it).
    std::vector<engine::Ref<Item>> destroyingBonusesList;
    std::shared_ptr<const Level> level;
    engine::Ref<PlayCounter> moves;  // moves left
    engine::Ref<PlayCounter> score;  // the level's score
    engine::Ref<Field> field;        // the board; the live one when unset
    engine::Ref<engine::Animator> characterAnimator;  // the mascot: "happy" when a bonus is made
    engine::Ref<engine::GameObject> skipWIn;    // skip control of the pre-win animation
    engine::Ref<engine::GameObject> regenText;  // shown while the board is regenerated
    std::shared_ptr<const tapfall::DebugSettings> DebugSettings;
    TemplateRef winTrail{"Prefabs/WinTrail"};
    std::vector<engine::Ref<TargetObject>> targetObjects;  // the target panel's entries of this level
    engine::Vec3 lastTouchPosition{};
    std::shared_ptr<const GameSettings> gameSettings;
    bool boostSetup = false;
    engine::SequenceHandle preWinAnimation;
    int failAttempts = 0;  // continues offered so far in this level

    template <class V>
    static void Describe(V& v) {
        v("levelNum", &LevelManager::levelNum);
        v("moves", &LevelManager::moves);
        v("score", &LevelManager::score);
        v("field", &LevelManager::field);
        v("characterAnimator", &LevelManager::characterAnimator);
        v("skipWIn", &LevelManager::skipWIn);
        v("regenText", &LevelManager::regenText);
        v("winTrail", &LevelManager::winTrail);
    }

    static LevelManager* Instance();
    static LevelManager* Instance(engine::Engine& engine);
    static LevelManagerEvents& Events(engine::Engine& engine) { return LevelManagerEvents::Of(engine); }

    // ---- the board's view (ILevelContext) ----
    GameState gameState() const override { return gameState_; }
    // Stores the state, raises OnGamestateChanged, then runs the entry action of the state stored
    // after the event (a state set by a listener thus runs its entry action twice).
    void SetGameState(GameState state) override;
    int maxColors() const override { return maxColors_; }
    int moveCounter() const override { return moveCounter_; }
    int moveAfterCounter() const override { return moveAfterCounter_; }
    bool levelLoaded() const override { return levelLoaded_; }
    bool bonusAppearAnimate() const override { return bonusAppearAnimate_; }
    const BonusMatchesSettings& bonusMatch() const override { return bonusMatch_; }
    std::vector<engine::Ref<Item>>& matchedSquares() override { return matchedSquares_; }
    std::vector<Matches>& matches() override { return matches_; }
    void AddMatches() override;
    bool IsBoostWaiting() const override;
    // The tap entry point (called by the tapped item once it has accepted the tap).
    void ActivateItem(Item& item) override;
    // A bonus that goes off counts as a move of its own.
    void SetMoveCounter(int value) override { moveCounter_ = value; }
    // A floating score from the pool ("Score") at a world position, with the item explosion sound.
    void ShowScorePop(int value, engine::Vec3 position) override;
    std::vector<engine::Ref<Item>>& DestroyingBonusesList() override { return destroyingBonusesList; }
    engine::Event<>& OnStartMove() override { return Events(GetEngine()).OnStartMove; }
    engine::Event<>& OnAfterMove() override { return Events(GetEngine()).OnAfterMove; }
    // Raises OnDestroySprite for a destroyed piece that may count for a target (no callback).
    void DestroySpriteEvent(engine::SpriteRef image, engine::Vec2 position, Item* item) override;
    // Whether the first target entry that counts the picture is done (nullopt: no entry counts it).
    std::optional<bool> IsTargetDone(const engine::SpriteRef& image) const override;

    void SetMaxColors(int colors) { maxColors_ = colors; }
    void SetBonusAppearAnimate(bool on) { bonusAppearAnimate_ = on; }

    // ---- operations ----
    // Loads "Levels/Level_<num>", sets the moves (overrideMoves when not 0) and colours (overrideColor
    // when not 0), lays the board out, raises OnLevelLoaded and sets levelLoaded.
    void LoadLevel(int num, int overrideColor, int overrideMoves);
    // The per-frame win and loss decision (the board calls it after rebuilding the groups).
    void CheckMovesAndTargets() override;
    // The level's score grows as items finish their destruction.
    void AddScore(int points) override;
    // Recounts every board-counted target entry.
    void UpdateTargets();
    // Raises OnDestroySprite (a destroyed piece that may count for a target).
    void DestroySpriteEvent(engine::SpriteRef image, engine::Vec2 position, Item* item,
                            std::function<void(bool)> callback);
    // Compaction and refill of the board; the queued bonuses are forgotten.
    void FinishDestroy();
    // Runs callback once after the scaled seconds (nothing when it is empty).
    void DelayedCall(double seconds, std::function<void()> callback);
    // Reloads the level scene on the same level when the profile lets a life be spent.
    void RestartLevel();
    // The skip control: the rest of the pre-win animation runs 100 times faster.
    void SkipWin();
    void SetGameover() { SetGameState(GameState::GameOver); }
    // Regen when no group is left, no item is a bonus and the level is being played (unused: the
    // board's dead-board watcher decides).
    void CheckNoMatches();
    // Up to count random board items, preferably no two in one row or column (notNear), plain blocks
    // only with simpleItem: at most 1000 attempts, the spacing rule for the first 100.
    std::vector<engine::Ref<Item>> GetRandomItems(int count, bool simpleItem, bool notNear);

    // ---- sequences ----
    engine::Task ActivateItemAndMatch(engine::Ref<Item> itemMatching);
    engine::Task PreWinAnimations();
    engine::Task RegenLevel();
    engine::Task SetBoosts();

    // Move sequences started and not yet ended.
    int MovesInProgress() const { return movesInProgress_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct MoveScope;
    void EnterState(GameState state);
    Field* Board() const;
    bool AnyItemFalling() const;
    bool AnyTargetFlying() const;
    int Stars() const;
    // Sets a bonus off through the board's bonus interface; false when the item has no bonus.
    bool ActivateBonusOf(Item& item, bool byTouch, std::function<void()> onDone);
    // The parts of a move: a tapped bonus, a tapped group, the bonuses queued during the move. moved
    // tells whether the tap made a move.
    engine::Task ActivateTappedBonus(engine::Ref<Item> tapped, std::shared_ptr<bool> moved);
    engine::Task MatchGroup(engine::Ref<Item> itemMatching, std::shared_ptr<bool> moved);
    engine::Task SetOffQueuedBonuses();
    // Every queued bonus has reported or left the board (finished collects the ones seen so).
    bool QueuedBonusesFinished(std::set<uint64_t>& finished) const;
    engine::Task DelayedCallSequence(double seconds, std::function<void()> callback);

    GameState gameState_ = GameState::Prepare;
    int maxColors_ = 4;
    int moveCounter_ = 0;
    int moveAfterCounter_ = 0;
    bool levelLoaded_ = false;
    bool bonusAppearAnimate_ = false;
    BonusMatchesSettings bonusMatch_;
    std::vector<engine::Ref<Item>> matchedSquares_;
    std::vector<Matches> matches_;
    int movesInProgress_ = 0;
    bool startPopupOpen_ = false;  // "play2" shown at Prepare and not hidden yet
    bool cameraArrived_ = false;   // the camera fit has reached the board (PrepareTutorial was set)
    bool duplicate_ = false;
};

}  // namespace tapfall
