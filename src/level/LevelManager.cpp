/*
 * Drives a level from loading to its result as a state machine whose slow steps are coroutines. A
 * tap enters at ActivateItem and becomes a sequence that removes a group or fires a bonus, drains
 * destroyingBonusesList, waits for the board to settle and refills it through FinishDestroy.
 * Meanwhile CheckMovesAndTargets may run between any two steps of that sequence, so
 * movesInProgress_ tells it that an outcome is still open. Since sequences and callbacks can
 * outlive the items they were started with, they hold Ref handles and test them again after
 * waiting. Awake has to claim the instance before Start loads the level, and OnDestroy takes back
 * what Awake registered.
 */
#include "level/LevelManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "board/AIRestart.h"
#include "board/ColorComponent.h"
#include "board/Field.h"
#include "board/IBonus.h"
#include "board/IObjectPool.h"
#include "board/Item.h"
#include "board/ItemTypeChanger.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputSystem.h"
#include "engine/ObjectTemplate.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "level/ILevelBoosts.h"
#include "level/ILevelPopups.h"
#include "level/ILevelProfile.h"
#include "level/ILevelServices.h"
#include "level/ILevelTutorial.h"
#include "level/ScoreAnimation.h"
#include "level/TargetObject.h"
#include "level/TrailEffect.h"
#include "level/UiPosition.h"

namespace tapfall {

using engine::Ref;
using engine::Task;
using engine::Vec2;
using engine::Vec3;

namespace {

// Index and generation together identify one object, so a later object in the same slot gets
// another key. The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
// Index 3 with generation 2 gives 0x0000000300000002.
uint64_t Key(engine::ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }

// Pooled items are switched off, not destroyed, so a live pointer alone does not prove that the
// item is still in play.
bool OnBoard(const Item* item) { return item && item->gameObject().activeInHierarchy(); }

}  // namespace

// Counts a running move sequence, also when the sequence is stopped before its end.
struct LevelManager::MoveScope {
    // The scope is a local of the coroutine, so an early co_return, a normal end and the
    // destruction of a stopped coroutine all lower the count again.
    explicit MoveScope(LevelManager& m) : owner(&m) { ++m.movesInProgress_; }
    MoveScope(const MoveScope&) = delete;
    MoveScope& operator=(const MoveScope&) = delete;
    ~MoveScope() {
        // The coroutine frame may be destroyed after the manager itself; the Ref is then empty and
        // there is no count left to lower.
        if (owner) --owner.Get()->movesInProgress_;
    }
    Ref<LevelManager> owner;
};

// ---- instance ------------------------------------------------------------------------------------

LevelManager* LevelManager::Instance() {
    // Safe to ask for while no engine is running: the answer is then null, as it is when no
    // manager has claimed the instance.
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->GetInstance<LevelManager>() : nullptr;
}

LevelManager* LevelManager::Instance(engine::Engine& engine) { return engine.GetInstance<LevelManager>(); }

void LevelManager::Awake() {
    auto& e = GetEngine();
    // The first manager to claim wins. The flag makes Start and OnDestroy of the loser return at
    // once, so it neither loads a level nor unregisters the winner's context and restart hook.
    if (!e.ClaimInstance(*this)) {
        duplicate_ = true;
        e.Destroy(gameObject());
        return;
    }
    ILevelContext::Register(*this, *this);
    // The automatic player starts an ended level over (a tool that plays levels may clear this).
    AIRestart::Of(e).restartLevel = [this] { RestartLevel(); };
    auto& res = e.resources();
    // The bonus table is copied into the member, while gameSettings shares the loaded asset. The
    // table must exist, because the result is dereferenced at once.
    bonusMatch_ = *res.Load<BonusMatchesSettings>(BonusMatchesSettings::kPath);
    gameSettings = res.Load<GameSettings>(GameSettings::kPath);

    ILevelProfile* profile = ILevelProfile::Of(e);
    if (profile) levelNum = profile->CurrentLevel();
    auto& prefs = e.prefs();
    // A test level above 0 overrides the profile's level and is written into the profile as well.
    // Resetting the preference to 0 makes the request work once; the next scene follows the
    // profile again.
    if (int test = prefs.GetInt(kOpenLevelTest, 0); test > 0) {
        levelNum = test;
        if (profile) profile->SetCurrentLevel(test);
        prefs.SetInt(kOpenLevelTest, 0);
        prefs.Save();
    }
}

void LevelManager::Start() {
    if (duplicate_) return;
    auto& e = GetEngine();
    // The member has the same name as its type, so the type needs the tapfall:: qualifier here.
    DebugSettings = e.resources().Load<tapfall::DebugSettings>(tapfall::DebugSettings::kPath);
    if (Field* f = Board()) f->ai = DebugSettings->AI;
    // This is the receiving end of RestartLevel: the number stored before the scene reload
    // replaces the one chosen in Awake, and is reset to 0 so that it applies to one load.
    if (ILevelProfile* profile = ILevelProfile::Of(e); profile && profile->restartedLevel() > 0) {
        levelNum = profile->restartedLevel();
        profile->SetRestartedLevel(0);
    }
    LoadLevel(levelNum, 0, 0);
}

void LevelManager::OnDestroy() {
    if (duplicate_) return;
    auto& e = GetEngine();
    // A level left during a skipped pre-win animation must not leave the next scene at 100 times speed.
    if (e.time().timeScale == kSkipTimeScale) e.time().timeScale = 1;
    ILevelContext::Unregister(*this);
    // The hook captured this and would otherwise be left pointing at a destroyed manager.
    AIRestart::Of(e).restartLevel = nullptr;
    e.ReleaseInstance(*this);
}

// The fallback looks the board up on each call without storing it; LoadLevel is where an unset
// field gets filled.
Field* LevelManager::Board() const {
    if (Field* f = field.Get()) return f;
    return Field::Instance(GetEngine());
}

// ---- states --------------------------------------------------------------------------------------

void LevelManager::SetGameState(GameState state) {
    gameState_ = state;
    Events(GetEngine()).OnGamestateChanged(state);
    // The member is read again instead of the parameter. If a listener answers Playing with Pause,
    // gameState_ is Pause by now and the entry action of Playing must not run.
    EnterState(gameState_);
}

void LevelManager::EnterState(GameState state) {
    auto& e = GetEngine();
    ILevelPopups* popups = ILevelPopups::Of(e);
    // Popup and delay callbacks run later, possibly after the scene is gone, so they capture this
    // handle and test it first.
    Ref<LevelManager> self(this);
    switch (state) {
        case GameState::Prepare:
            if (popups) {
                startPopupOpen_ = true;
                popups->Show("play2");
                popups->OnHidden("play2", [self] {
                    if (!self) return;
                    // Cleared before the state changes, because CameraAnimation can lead straight
                    // to PrepareTutorial, which stops while this flag is set.
                    self->startPopupOpen_ = false;
                    self->SetGameState(GameState::CameraAnimation);
                });
            }
            break;
        case GameState::CameraAnimation:
            // The camera set out when the scene began; when it is there already, play goes on.
            if (cameraArrived_) SetGameState(GameState::PrepareTutorial);
            break;
        case GameState::Playing:
            // Playing is entered again after a regeneration, for instance; the flag keeps the
            // boosts from being placed a second time.
            if (!boostSetup) StartSequence(SetBoosts());
            break;
        case GameState::GameOver:
            if (popups) popups->Show("lose");
            break;
        case GameState::Win: {
            const int stars = Stars();
            if (ILevelProfile* profile = ILevelProfile::Of(e))
                profile->StoreLevelResult(levelNum, stars, score ? score->GetValue() : 0);
            if (popups) popups->Show("win");
            break;
        }
        case GameState::Prefailed:
            // The last argument separates the two uses of this event: true here for running out of
            // moves, false when the pre-win animation begins.
            Events(e).WinLoseEvent(score ? score->GetValue() : 0, Stars(), moves ? moves->GetValue() : 0, true);
            if (popups) popups->Show("outOfMoves");
            break;
        case GameState::PreWin:
            e.prefs().SetInt(kWinKey, 1);
            e.prefs().Save();
            if (ILevelProfile* profile = ILevelProfile::Of(e)) profile->SetWin(true);
            DelayedCall(1.0, [self] {
                if (!self) return;
                if (ILevelPopups* p = ILevelPopups::Of(self->GetEngine())) p->Show("preComplete");
            });
            break;
        case GameState::PreWinAnimation:
            Events(e).WinLoseEvent(score ? score->GetValue() : 0, Stars(), moves ? moves->GetValue() : 0, false);
            if (skipWIn) skipWIn->SetActive(true);
            // The handle is kept in a public member so that the running animation can be reached
            // from outside.
            preWinAnimation = StartSequence(PreWinAnimations());
            break;
        case GameState::Regen:
            StartSequence(RegenLevel());
            break;
        case GameState::PrepareTutorial:
            // Recorded before the popup test so that the arrival is not lost. If the camera
            // arrives first, this state stops at the open popup; closing it enters
            // CameraAnimation, which sees the flag and comes back here with startPopupOpen_ false.
            cameraArrived_ = true;
            // A camera faster than the player waits for the level-start popup to close.
            if (startPopupOpen_) break;
            if (ILevelTutorial* tutorial = ILevelTutorial::Of(e))
                tutorial->PrepareTutorial();
            else
                SetGameState(GameState::Playing);
            break;
        case GameState::Pause:
        case GameState::Tutorial:
        case GameState::SwitchTutorial:
            break;
    }
}

// Without a level there are no star thresholds to compare with, so the result is 0; a missing
// score counter counts as 0 points.
int LevelManager::Stars() const { return level ? level->stars.GetEarnedStars(score ? score->GetValue() : 0) : 0; }

// ---- loading -------------------------------------------------------------------------------------

void LevelManager::LoadLevel(int num, int overrideColor, int overrideMoves) {
    auto& e = GetEngine();
    levelNum = num;
    level = Level::Load(e.resources(), num);
    // An override of 0 means "use the level's own value", so this call cannot start a level with 0
    // moves by override.
    if (moves) moves->SetValue(overrideMoves != 0 ? overrideMoves : level->moves);
    maxColors_ = overrideColor != 0 ? overrideColor : level->colors;
    if (!field) field = Field::Instance(e);
    // Moves and colours are set before the board is laid out, so the context already answers
    // maxColors() for the new level.
    if (Field* f = field.Get()) f->LoadLevel(level);
    Events(e).OnLevelLoaded();
    // Set after the event: during the first load, OnLevelLoaded listeners still see levelLoaded()
    // as false.
    levelLoaded_ = true;
}

// ---- groups and taps -----------------------------------------------------------------------------

void LevelManager::AddMatches() {
    // The board scan hands over only groups none of whose items it has recorded in this scan.
    matches_.push_back(Matches{matchedSquares_});
}

bool LevelManager::IsBoostWaiting() const {
    ILevelProfile* profile = ILevelProfile::Of(GetEngine());
    return profile && !profile->boostTypesGame().empty();
}

// The touch event and lastTouchPosition are updated for each tap that arrives here, even one that
// a boost takes or that is refused for lack of moves.
void LevelManager::ActivateItem(Item& item) {
    auto& e = GetEngine();
    Events(e).OnItemTouched(item);
    lastTouchPosition = item.transform().position();
    if (ILevelProfile* profile = ILevelProfile::Of(e); profile && !profile->boostTypesGame().empty()) {
        // The type is copied out before the list is cleared. A waiting boost consumes the tap: the
        // whole list is emptied, no move sequence starts and the move count is not tested.
        const BoostType type = profile->boostTypesGame().front();
        if (ILevelBoosts* boosts = ILevelBoosts::Of(e)) boosts->ProceedBoost(type, item);
        profile->boostTypesGame().clear();
        return;
    }
    if (!moves || moves->GetValue() < 1) return;
    StartSequence(ActivateItemAndMatch(&item));
}

// When the result is false, onDone has been dropped and will not be called, so a caller must not
// wait for it.
bool LevelManager::ActivateBonusOf(Item& item, bool byTouch, std::function<void()> onDone) {
    IBonus* bonus = item.Bonus();
    if (!bonus) return false;
    bonus->ActivateBonus(byTouch, std::move(onDone));
    return true;
}

// In the sequences below the conditions waited for capture only plain pointers and values: GCC 12
// destroys a capture with a destructor (a shared_ptr) of such a condition twice.
Task LevelManager::ActivateItemAndMatch(Ref<Item> itemMatching) {
    MoveScope scope(*this);
    // The sub-sequences return no value, so they report through this flag. It is shared, which
    // keeps it valid for as long as either coroutine holds it.
    auto moved = std::make_shared<bool>(false);
    // Raised before it is known whether the tap does anything; a lone block raises OnStartMove
    // without a matching OnAfterMove.
    Events(GetEngine()).OnStartMove();
    if (!itemMatching) co_return;
    // A matchable item is handled as part of a colour group, anything else as a bonus that goes
    // off by itself.
    if (itemMatching->matchable)
        co_await MatchGroup(itemMatching, moved);
    else
        co_await ActivateTappedBonus(itemMatching, moved);
    // A tap that changed nothing ends here, without the waits and without a refill.
    if (!*moved) co_return;
    co_await SetOffQueuedBonuses();

    Events(GetEngine()).OnAfterMove();
    co_await engine::FixedStep();
    co_await engine::WaitWhile([this] { return AnyItemFalling(); });
    co_await engine::WaitWhile([this] { return AnyTargetFlying(); });
    // Counted once falling items and flying target pieces have come to rest, whereas moveCounter_
    // goes up at the start of a group move.
    ++moveAfterCounter_;
    co_await engine::Wait(0.5);
    FinishDestroy();
}

Task LevelManager::ActivateTappedBonus(Ref<Item> tapped, std::shared_ptr<bool> moved) {
    // The bonus keeps a copy of this pointer in its completion callback, so a report that arrives
    // after this sequence was stopped still writes to valid memory.
    auto finished = std::make_shared<bool>(false);
    if (!tapped->Bonus() || !ActivateBonusOf(*tapped, true, [finished] { *finished = true; })) co_return;
    *moved = true;
    // The plain pointer stays valid during the wait because finished, in this same frame, owns the
    // value.
    const bool* done = finished.get();
    co_await engine::WaitUntil([done] { return *done; });
    // The object may have gone back to the pool and serve as a new bonus by now: only the one that went
    // off is finished here.
    if (OnBoard(tapped.Get()) && tapped->Bonus() && tapped->Bonus()->IsActivated())
        tapped->DestroyItemFinish(0, false, "", false);
}

Task LevelManager::MatchGroup(Ref<Item> itemMatching, std::shared_ptr<bool> moved) {
    std::vector<Ref<Item>> matched;
    for (auto& g : matches_)
        if (g.Contains(itemMatching.Get())) {
            // The group is copied because matches_ can be rebuilt while this sequence is
            // suspended.
            matched = g.items;
            break;
        }
    // A block in no group of two or more uses no move and changes nothing.
    if (matched.empty()) co_return;
    *moved = true;

    // The tapped block goes back to the pool with its group; its cell and colour are needed after.
    const int index = itemMatching->index;
    const engine::Vec2Int cell = itemMatching->pos;
    const int color = itemMatching->Color();
    const Vec3 at = itemMatching->transform().position();
    // The sum is for the floating label; the level's score grows separately through AddScore.
    int sum = 0;
    for (auto& m : matched)
        if (m) sum += m->score;
    ShowScorePop(sum, at);
    ++moveCounter_;
    // The move is paid before any animation. On the last move the counter is therefore 0 while the
    // group is still gathering, and movesInProgress_ is what holds back the loss.
    if (moves) moves->DecrementValue(1);

    // The tapped block's bonusNum decides for the whole group: at 0 the members are destroyed
    // where they are, above 0 they first slide together on the tapped cell.
    const int n = itemMatching->bonusNum;
    if (n > 0) bonusAppearAnimate_ = true;
    auto gathered = std::make_shared<int>(0);
    int gathering = 0;
    for (auto& m : matched) {
        if (!OnBoard(m.Get())) continue;
        if (n == 0) {
            m->DestroyItemStart(false, 0, false, "", true);
            continue;
        }
        // Counts the slides really started. In a group of five with one member already inactive
        // this ends at 4, and the wait below is over when four arrivals are in.
        ++gathering;
        Ref<Item> member = m;
        // Completion and kill can both be reported for one slide; this flag per member keeps it
        // from counting twice and ending the wait too early.
        auto counted = std::make_shared<bool>(false);
        auto arrive = [gathered, counted] {
            if (!*counted) ++*gathered;
            *counted = true;
        };
        // Each member keeps its own z, so the drawing depth of the blocks does not change while
        // they gather.
        engine::DOMove(m->gameObject(), Vec3{at.x, at.y, m->transform().position().z}, 0.1)
            .OnComplete([member, arrive] {
                arrive();
                if (OnBoard(member.Get())) member->DestroyItemStart(false, 0, true, "", false);
            })
            // A gathering move killed on the way still ends its member's part of the gathering.
            .OnKill(arrive);
    }

    if (bonusMatch_.MakesBonus(n)) {
        co_await engine::Wait(0.1);
        // The bonus takes the cell once every member has left it.
        const int* arrived = gathered.get();
        co_await engine::WaitUntil([arrived, gathering] { return *arrived >= gathering; });
        if (characterAnimator) characterAnimator->SetTrigger("happy");
        Field* f = Board();
        const BonusMatch* row = bonusMatch_.RowForBonus(n);
        // Uses the index and cell saved at the start, since the tapped block has left the board by
        // now. A missing board, row or template makes no bonus, and the sequence goes on.
        Item* made = f && row && !row->template_.Empty() ? f->CreateItem(row->template_.Name(), index, cell) : nullptr;
        IBonus* b = made ? made->Bonus() : nullptr;
        // A pinwheel takes over the colour of the group it was made from; other bonuses keep the
        // one they were created with.
        if (b && b->BonusType() == BonusItemTypes::Pinwheel) made->SetColor(color);
        co_await engine::Wait(0.3);
    }
    bonusAppearAnimate_ = false;
}

Task LevelManager::SetOffQueuedBonuses() {
    // The walk follows the list as it grows; a bonus counts as finished when its own completion arrives
    // or when it has left the board, whoever set it off, so the move never waits for a completion that
    // nobody will report.
    auto finished = std::make_shared<std::set<uint64_t>>();
    // Captured by the wait condition in place of the shared pointer, which stays in this frame and
    // keeps the set alive.
    std::set<uint64_t>* done = finished.get();
    size_t walked = 0;
    for (;;) {
        while (walked < destroyingBonusesList.size()) {
            // The entry is copied and addressed by position because the list can grow or be
            // cleared during the wait, which would invalidate a reference or an iterator.
            const Ref<Item> entry = destroyingBonusesList[walked++];
            Item* item = entry.Get();
            // A bonus already set off, for example by a neighbour's blast, is not started twice;
            // the wait below still covers it until it leaves the board.
            if (!OnBoard(item) || !item->Bonus() || item->Bonus()->IsActivated()) continue;
            const uint64_t key = Key(entry.RawId());
            ActivateBonusOf(*item, false, [finished, key] { finished->insert(key); });
            co_await engine::Wait(0.5);
        }
        // Wakes for two reasons: everything queued is finished, or there is something new to set
        // off. With two entries walked and a third added, 2 < 3 ends the wait and the outer loop
        // starts the third.
        co_await engine::WaitUntil(
            [this, done, &walked] { return QueuedBonusesFinished(*done) || walked < destroyingBonusesList.size(); });
        // Another move's FinishDestroy may have cleared the list meanwhile.
        walked = std::min(walked, destroyingBonusesList.size());
        // Both conditions are tested again because either one alone may have ended the wait. After
        // a clear, walked drops from, say, 4 to 0, the empty list counts as finished and the loop
        // ends.
        if (walked >= destroyingBonusesList.size() && QueuedBonusesFinished(*done)) break;
    }
}

// An empty queue is finished at once, so a move that made no bonuses does not wait here.
bool LevelManager::QueuedBonusesFinished(std::set<uint64_t>& finished) const {
    for (auto& entry : destroyingBonusesList) {
        const uint64_t key = Key(entry.RawId());
        if (finished.count(key)) continue;
        Item* item = entry.Get();
        if (!OnBoard(item) || !item->Bonus()) {
            finished.insert(key);  // once off the board it stays finished, even if the pool reuses it
            continue;
        }
        return false;
    }
    return true;
}

bool LevelManager::AnyItemFalling() const {
    Field* f = Board();
    // Without a board nothing can fall; answering false lets the waiting sequences end.
    if (!f) return false;
    for (auto& i : f->items)
        if (i && i->falling) return true;
    return false;
}

bool LevelManager::AnyTargetFlying() const { return GetEngine().AnyWithTag(kAnimatedTargetTag); }

// ---- decisions -----------------------------------------------------------------------------------

void LevelManager::UpdateTargets() {
    for (auto& t : targetObjects)
        if (t) t->UpdateTargetFromField();
}

// Reaching the targets wins at once, even on the last move or with pieces still in the air. Being
// out of moves is a loss only when nothing under way could still change the counts.
void LevelManager::CheckMovesAndTargets() {
    UpdateTargets();
    bool allDone = true;
    // Missing entries are skipped, and with no entries at all the goals count as reached.
    for (auto& t : targetObjects)
        if (t && !t->IsDone()) allDone = false;
    // The recount above runs in every state, so the target display stays current; decisions belong
    // to Playing, which also stops a popup from being raised again on the next frame.
    if (gameState_ != GameState::Playing) return;
    const bool inFlight = AnyTargetFlying();
    if (!allDone && inFlight) return;
    if (allDone) {
        SetGameState(GameState::PreWin);
        return;
    }
    if (moves && moves->GetValue() > 0) return;
    // A move still under way (a group gathering into a bonus, bonuses going off) may yet reach the
    // targets: the loss waits for it as it waits for the flying pieces.
    if (movesInProgress_ > 0) return;
    // With a limit of 1, the first shortage finds 0 < 1, raises failAttempts to 1 and offers to
    // continue; the second finds 1 < 1 false and ends the game. Missing settings also mean 1.
    const int allowed = gameSettings ? gameSettings->failAttempts : 1;
    if (failAttempts < allowed) {
        ++failAttempts;
        SetGameState(GameState::Prefailed);
    } else {
        SetGameState(GameState::GameOver);
    }
}

void LevelManager::CheckNoMatches() {
    if (!matches_.empty() || gameState_ != GameState::Playing) return;
    // A bonus can be tapped without a group, so a board that still has one is not stuck.
    if (Field* f = Board())
        for (auto& i : f->items)
            if (i && i->Bonus()) return;
    SetGameState(GameState::Regen);
}

// ---- services ------------------------------------------------------------------------------------

void LevelManager::ShowScorePop(int value, Vec3 position) {
    auto& e = GetEngine();
    engine::GameObject* pop = nullptr;
    // The board's own pool comes first; the registered pool is asked when there is no board, not
    // when the board's pool returns nothing.
    if (Field* f = Board())
        pop = f->GetPooledObject("Score");
    else if (IObjectPool* pool = IObjectPool::Of(e))
        pop = pool->GetPooledObject("Score");
    if (pop) {
        engine::Text* label = nullptr;
        // The label named by ScoreAnimation is preferred; a pop without one falls back to a Text
        // found among its children.
        if (auto* anim = pop->GetComponent<ScoreAnimation>()) label = anim->scoreText.Get();
        if (!label) label = pop->GetComponentInChildren<engine::Text>(true);
        if (label) label->text = std::to_string(value);
        // The pop's rise (started when the pool enabled it) reads its start on the next frame.
        pop->transform().SetPosition(position);
    }
    // The sound does not depend on the pop, so it plays even when the pool had no object to give.
    if (ILevelServices* services = ILevelServices::Of(e)) services->PlayLimitSound(ILevelServices::Sound::ItemExplosion);
}

void LevelManager::DestroySpriteEvent(engine::SpriteRef image, Vec2 position, Item* item,
                                      std::function<void(bool)> callback) {
    Events(GetEngine()).OnDestroySprite(std::move(image), position, item, std::move(callback));
}

void LevelManager::AddScore(int points) {
    if (score) score->IncrementValue(points);
}

void LevelManager::DestroySpriteEvent(engine::SpriteRef image, Vec2 position, Item* item) {
    DestroySpriteEvent(std::move(image), position, item, {});
}

std::optional<bool> LevelManager::IsTargetDone(const engine::SpriteRef& image) const {
    // No value means "not a target", which differs from false, "a target still open". A missing
    // picture belongs to no target.
    if (!image) return std::nullopt;
    for (auto& t : targetObjects) {
        if (!t) continue;
        const auto& pictures = t->targetBind.sprites;
        // Pictures are compared by name, and the first entry that lists the name decides even if a
        // later one lists it too.
        if (std::find(pictures.begin(), pictures.end(), image->name) != pictures.end()) return t->IsDone();
    }
    return std::nullopt;
}

void LevelManager::FinishDestroy() {
    if (Field* f = Board()) {
        // Existing items are moved down first, so that new ones are generated for the cells that
        // remain empty.
        f->PrepareFallItems();
        f->GenItems(true);
    }
    // A sequence still walking this list notices the clear by limiting its position to the new
    // size.
    destroyingBonusesList.clear();
}

void LevelManager::DelayedCall(double seconds, std::function<void()> callback) {
    if (!callback) return;
    StartSequence(DelayedCallSequence(seconds, std::move(callback)));
}

// Both parameters are taken by value, so the coroutine frame owns the callback for the whole wait.
Task LevelManager::DelayedCallSequence(double seconds, std::function<void()> callback) {
    co_await engine::Wait(seconds);
    callback();
}

void LevelManager::RestartLevel() {
    auto& e = GetEngine();
    ILevelProfile* profile = ILevelProfile::Of(e);
    // With no profile, or when it refuses a life, nothing happens and the current level stays as
    // it is.
    if (!profile || !profile->CheckLife()) return;
    // Stored before the scene is loaded, because this manager goes away with the scene; the new
    // one reads it in Start.
    profile->SetRestartedLevel(levelNum);
    e.LoadScene("game");
}

void LevelManager::SkipWin() {
    // Pressing again changes nothing. The speed returns to 1 at the end of PreWinAnimations, or in
    // OnDestroy if the level is left earlier.
    GetEngine().time().timeScale = kSkipTimeScale;
    if (skipWIn) skipWIn->SetActive(false);
}

std::vector<Ref<Item>> LevelManager::GetRandomItems(int count, bool simpleItem, bool notNear) {
    std::vector<Ref<Item>> chosen;
    Field* f = Board();
    if (!f) return chosen;
    std::vector<Item*> candidates;
    for (auto& i : f->items) {
        if (!i) continue;
        if (simpleItem && !i->gameObject().CompareTag("Item")) continue;
        candidates.push_back(i.Get());
    }
    // Limits the request to the board's size: asking for 5 on a board of 3 gives 3, and a negative
    // count gives 0. Plain blocks can still be fewer than that, in which case the attempt limit
    // ends the loop with a shorter list.
    const int wanted = std::clamp(count, 0, int(f->items.size()));
    auto& random = GetEngine().random();
    for (int k = 1; int(chosen.size()) < wanted; ++k) {
        if (k > 1000) break;
        if (candidates.empty()) return {};
        Item* c = candidates[size_t(random.Range(0, int(candidates.size())))];
        // A rejected draw uses up an attempt too. From attempt 101 on, sharing a row or column is
        // accepted, so a small or crowded board can still fill the request.
        if (notNear && k <= 100) {
            bool near = std::any_of(chosen.begin(), chosen.end(), [c](const Ref<Item>& o) {
                return o && (o->pos.x == c->pos.x || o->pos.y == c->pos.y);
            });
            if (near) continue;
        }
        // Draws are made with repetition, so an item already chosen has to be rejected here.
        if (std::none_of(chosen.begin(), chosen.end(), [c](const Ref<Item>& o) { return o.Get() == c; }))
            chosen.emplace_back(c);
    }
    return chosen;
}

// ---- end of level, regeneration, boosts ----------------------------------------------------------

Task LevelManager::PreWinAnimations() {
    auto& e = GetEngine();
    std::vector<Ref<Item>> picked = GetRandomItems(5, true, true);
    Ref<LevelManager> self(this);
    for (auto& target : picked) {
        // Earlier trails may have changed the board during the pauses, so each target is tested
        // when its turn comes.
        if (!OnBoard(target.Get())) continue;
        if (!winTrail.Empty() && e.resources().HasTemplate(winTrail.Path())) {
            engine::GameObject& go = e.resources().LoadTemplate(winTrail.Path())->Instantiate(e);
            // The trail starts at the moves label, so that moves seem to fly onto the board;
            // without a label it starts at the target itself.
            Vec3 from = moves ? UiWorldPosition(moves->gameObject()) : target->transform().position();
            go.transform().SetPosition(Vec3{from.x, from.y, 0});
            if (auto* trail = go.GetComponent<TrailEffect>()) {
                trail->target = target;
                // The move is counted down even if the block has gone by the time the trail
                // arrives; the change into a bomb needs it still on the board.
                trail->callback = [self](Item* hit) {
                    if (!self) return;
                    if (self->moves) self->moves->DecrementValue(1);
                    if (!OnBoard(hit)) return;
                    if (auto* changer = hit->GetComponent<ItemTypeChanger>()) changer->SetBomb(false);
                };
                // Started last, once both the target and the callback are in place.
                trail->StartTrail();
            }
        } else {
            e.log().Error(winTrail.Path() + " not found: the end-of-level trail is missing");
        }
        co_await engine::Wait(0.3);
    }
    // Only the value: the label keeps what the trails counted down to.
    if (moves) moves->value = 0;
    co_await engine::Wait(1.0);

    // The bonuses are listed before the first goes off, since explosions change the board. Those
    // caught in a chain in the meantime are skipped below.
    std::vector<Ref<Item>> bonuses;
    if (Field* f = Board())
        for (auto& i : f->GetAllItems())
            if (OnBoard(i.Get()) && i->Bonus()) bonuses.push_back(i);
    for (auto& b : bonuses) {
        if (!OnBoard(b.Get()) || !b->Bonus() || b->Bonus()->IsActivated()) continue;
        ActivateBonusOf(*b, false, {});
        co_await engine::Wait(0.1);
    }
    FinishDestroy();
    // The win waits for the refill to land, so the popup does not cover a moving board.
    co_await engine::WaitWhile([this] { return AnyItemFalling(); });
    if (e.time().timeScale == kSkipTimeScale) e.time().timeScale = 1;
    if (skipWIn) skipWIn->SetActive(false);  // nothing left to skip; it would show under the win popup
    SetGameState(GameState::Win);
}

Task LevelManager::RegenLevel() {
    auto& e = GetEngine();
    if (regenText) regenText->SetActive(true);
    co_await engine::Wait(1.0);
    if (ILevelServices* services = ILevelServices::Of(e)) services->PlayOneShot(ILevelServices::Sound::NoMatch);
    Ref<LevelManager> self(this);
    if (Field* f = Board()) {
        for (auto& ref : f->GetAllItems()) {
            Item* item = ref.Get();
            // Bonuses and other special items keep their look; plain blocks with a colour
            // component are the ones recoloured.
            if (!item || !item->gameObject().CompareTag("Item") || item->colorComponent.empty()) continue;
            item->SqueezeAnimation(
                [ref] {
                    // The handle is tested again because the block can be gone by the time the
                    // animation calls back.
                    if (ref && !ref->colorComponent.empty() && ref->colorComponent[0])
                        ref->colorComponent[0]->RandomizeColor({});
                },
                [self] {
                    if (!self) return;
                    if (self->regenText) self->regenText->SetActive(false);
                    // Runs for each squeezed block, so hiding the text and refilling must tolerate
                    // being repeated.
                    self->FinishDestroy();
                },
                0.3f);
        }
    }
    // Set without waiting for the squeezes; their callbacks do their work while the state is
    // already Playing.
    SetGameState(GameState::Playing);
}

Task LevelManager::SetBoosts() {
    // Set before the first wait, so entering Playing again during the placement does not start a
    // second run.
    boostSetup = true;
    auto& e = GetEngine();
    ILevelProfile* profile = ILevelProfile::Of(e);
    // A copy, because the loop pauses between boosts and the profile's list could change in
    // between.
    const std::vector<BoostType> boosts = profile ? profile->boostTypes() : std::vector<BoostType>{};
    std::vector<Ref<Item>> candidates;
    // Plain blocks spaced apart are drawn, then those that cannot be turned into a bonus or have
    // an overlap item are dropped, so fewer than ten may remain.
    for (auto& i : GetRandomItems(10, true, true))
        if (i && !i->Bonus() && !i->overlapItem() && i->GetComponent<ItemTypeChanger>()) candidates.push_back(i);
    e.random().Shuffle(candidates);
    // With 3 boosts and 10 candidates, 6 are kept and n is 3; with 3 boosts and 2 candidates, n is
    // 2 and the third boost finds no place.
    if (candidates.size() > 2 * boosts.size()) candidates.resize(2 * boosts.size());
    const size_t n = std::min(boosts.size(), candidates.size());
    for (size_t i = 0; i < n; ++i) {
        Item* item = candidates[i].Get();
        ItemTypeChanger* changer = item ? item->GetComponent<ItemTypeChanger>() : nullptr;
        if (changer && OnBoard(item)) {
            switch (boosts[i]) {
                case BoostType::Rocket: changer->SetRocket(true); break;
                case BoostType::Bomb: changer->SetBomb(true); break;
                case BoostType::Pinwheel: changer->SetPinwheel(true); break;
                // Another kind of boost changes nothing, but still uses up its candidate and the
                // pause.
                default: break;
            }
        }
        co_await engine::Wait(0.2);
    }
    // The profile is looked up again after the pauses, and its list is emptied even if some boosts
    // found no place.
    if (ILevelProfile* p = ILevelProfile::Of(e)) p->boostTypes().clear();
}

// ---- per frame -----------------------------------------------------------------------------------

void LevelManager::Update() {
    auto& input = engine::InputSystem::Of(GetEngine());
    if (gameState_ == GameState::PreWinAnimation) {
        // Mouse and touch are both read, so a press anywhere on the screen skips, not just one on
        // the skip control.
        bool pressed = input.GetMouseButtonDown(0);
        for (auto& t : input.touches())
            if (t.phase == engine::TouchPhase::Began) pressed = true;
        if (pressed) SkipWin();
    }
    if (!DebugSettings || !DebugSettings->ShortcutsOn()) return;
    // A shortcut set to None is ignored instead of being passed to the input system by name.
    auto down = [&input](const KeyCode& k) { return k.code() != KeyCode::None && input.GetKeyDown(k.Name()); };
    // The shortcuts set the state whatever the current one is, so its full entry action runs;
    // restarting still has to pass the profile's life check.
    if (down(DebugSettings->Regen)) SetGameState(GameState::Regen);
    if (down(DebugSettings->Win)) SetGameState(GameState::PreWin);
    if (down(DebugSettings->Lose)) SetGameState(GameState::Prefailed);
    if (down(DebugSettings->Restart)) RestartLevel();
}

}  // namespace tapfall
