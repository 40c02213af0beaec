/*
 * Runs a whole level scene frame by frame and checks the rules of play: the order of states from
 * start to win or loss, what a tap costs and scores, and when a move counts as over. Tests mostly
 * enter through Play, which closes the start popup and waits for the camera, or through Open where
 * the start itself is examined. They then tap or set a state, advance time, and read the manager,
 * the board and the recording popups and profile. Subscriptions are held in scoped connections,
 * because the listeners write to locals of the test.
 */
#include "level/LevelManager.h"

#include <algorithm>

#include "board/ItemTypeChanger.h"
#include "core/DebugSettings.h"
#include "engine/Text.h"
#include "level/LevelFixture.h"
#include "level/ScoreAnimation.h"

namespace tapfall::testing {
namespace {

using engine::Ref;

using LevelManagerTest = LevelTest;

// Every state set from now on, in order.
struct StateLog {
    std::vector<GameState> states;
    // Declared after the vector, so it is destroyed first and the subscription ends before the
    // storage it writes to.
    engine::ScopedConnection c;
    explicit StateLog(engine::Engine& e) {
        // The listener keeps the address of this object, so a log must stay where it was built for
        // as long as it is connected.
        c = LevelManagerEvents::Of(e).OnGamestateChanged.Subscribe([this](GameState s) { states.push_back(s); });
    }
    bool Has(GameState s) const { return std::find(states.begin(), states.end(), s) != states.end(); }
};

// Items are told apart by the name of their game object, which a made bonus carries too, for
// example "Rocket". Empty references are skipped. The raw pointers are meant for use before the
// next step, since items can leave the board.
std::vector<Item*> ItemsNamed(Field& f, const std::string& name) {
    std::vector<Item*> out;
    for (auto& i : f.GetAllItems())
        if (i && i->gameObject().name == name) out.push_back(i.Get());
    return out;
}

engine::GameObject* ActiveScorePop(engine::Engine& e) {
    // Finished pops go back to the pool inactive, so only one active in the hierarchy is on show.
    // The first such pop is returned, or null when there is none.
    for (auto* t : e.FindObjectsOfType<ScoreAnimation>())
        if (t->gameObject().activeInHierarchy()) return &t->gameObject();
    return nullptr;
}

TEST_F(LevelManagerTest, LevelStartGoesFromTheStartPopupThroughTheCameraToPlayingAndPlacesTheBoostsOnce) {
    // The log is connected before the level opens; otherwise the first state, Prepare, would be
    // missed.
    StateLog log(engine());
    LevelManager& m = Open(901);
    // The boosts are chosen while the start popup is still open, as they are used only when play
    // begins.
    Profile().boosts = {BoostType::Rocket, BoostType::Bomb, BoostType::Hammer};
    EXPECT_EQ(m.gameState(), GameState::Prepare);
    EXPECT_EQ(Popups().Count("play2"), 1);

    // The camera arrives on its own; the level waits in PrepareTutorial for nobody (no tutorial).
    Popups().Hide("play2");
    // No frame has run since the popup closed, so the state must change inside the hide callback
    // itself.
    EXPECT_EQ(m.gameState(), GameState::CameraAnimation);
    ASSERT_TRUE(RunUntil([&] { return m.gameState() == GameState::Playing; }, 20));
    EXPECT_EQ(log.states, (std::vector<GameState>{GameState::Prepare, GameState::CameraAnimation,
                                                  GameState::PrepareTutorial, GameState::Playing}));

    // Three boosts chosen: a rocket and a bomb replace plain blocks, 0.2 s apart; the hammer is no item.
    RunSeconds(0.1);
    EXPECT_EQ(ItemsNamed(Board(), "Rocket").size(), 1u);
    // After 0.1 s only the first boost is due. The bomb follows 0.2 s behind it and is looked for
    // at 0.3 s.
    EXPECT_EQ(ItemsNamed(Board(), "Bomb").size(), 0u);
    RunSeconds(0.2);
    EXPECT_EQ(ItemsNamed(Board(), "Bomb").size(), 1u);
    RunSeconds(0.5);
    EXPECT_TRUE(Profile().boosts.empty());
    EXPECT_TRUE(m.boostSetup);

    Profile().boosts = {BoostType::Pinwheel};
    // Entering Playing again must not place boosts a second time. Even with a new pinwheel in the
    // list the board keeps its one rocket and gains nothing, because boostSetup is already set.
    m.SetGameState(GameState::Playing);
    RunSeconds(0.5);
    EXPECT_EQ(ItemsNamed(Board(), "Pinwheel").size(), 0u);
    EXPECT_EQ(ItemsNamed(Board(), "Rocket").size(), 1u);
}

TEST_F(LevelManagerTest, ACameraThatArrivesBeforeTheStartPopupClosesWaitsForItAndPlayGoesOn) {
    StateLog log(engine());
    LevelManager& m = Open(901);
    // The popup is left open on purpose, so the camera gets there first and the state reaches
    // PrepareTutorial while the start is still pending.
    ASSERT_TRUE(RunUntil([&] { return log.Has(GameState::PrepareTutorial); }, 20));
    RunSeconds(1);
    EXPECT_EQ(m.gameState(), GameState::PrepareTutorial);
    EXPECT_FALSE(m.boostSetup);
    Popups().Hide("play2");
    // Closing the popup runs through CameraAnimation and PrepareTutorial to Playing in one call,
    // without a frame between. That is why both states appear twice in the log or once more than
    // in the usual start.
    EXPECT_EQ(m.gameState(), GameState::Playing);
    EXPECT_EQ(log.states, (std::vector<GameState>{GameState::Prepare, GameState::PrepareTutorial,
                                                  GameState::CameraAnimation, GameState::PrepareTutorial,
                                                  GameState::Playing}));
}

TEST_F(LevelManagerTest, AStateSetByAListenerRunsItsEntryActionInsideTheListenerAndOnceMoreAfter) {
    LevelManager& m = Play(901);
    int outOfMoves = 0;
    engine::ScopedConnection lose = LevelManagerEvents::Of(engine()).WinLoseEvent.Subscribe(
        [&](int, int, int, bool fail) { outOfMoves += fail; });
    engine::ScopedConnection redirect = LevelManagerEvents::Of(engine()).OnGamestateChanged.Subscribe([&](GameState s) {
        // The state is changed from inside the notification for Prefailed, so one SetGameState
        // call is nested in another.
        if (s == GameState::Prefailed) m.SetGameState(GameState::GameOver);
    });
    m.SetGameState(GameState::Prefailed);
    EXPECT_EQ(m.gameState(), GameState::GameOver);
    // The nested call runs the entry action of GameOver once. When it returns, the outer call acts
    // on the current state, by now GameOver as well, and shows the popup again. The entry action
    // of Prefailed is never reached, hence no offer and no loss event.
    EXPECT_EQ(Popups().Count("lose"), 2);
    EXPECT_EQ(Popups().Count("outOfMoves"), 0);
    EXPECT_EQ(outOfMoves, 0);

    // A state set again runs its entry action again.
    redirect.Disconnect();
    m.SetGameState(GameState::GameOver);
    EXPECT_EQ(Popups().Count("lose"), 3);
}

TEST_F(LevelManagerTest, AGroupOfTwoUsesOneMoveAndShowsItsScoreAtTheTappedBlock) {
    LevelManager& m = Play(901);
    int startMoves = 0, afterMoves = 0;
    engine::ScopedConnection s = m.OnStartMove().Subscribe([&] { ++startMoves; });
    engine::ScopedConnection a = m.OnAfterMove().Subscribe([&] { ++afterMoves; });

    // A lone block: the sequence starts and ends without a move.
    Tap(2, 1);
    // Even a tap without a group fires the start event, so listeners cannot take that event as
    // proof that a move was spent.
    EXPECT_EQ(startMoves, 1);
    EXPECT_EQ(Moves(), 5);
    EXPECT_EQ(m.moveCounter(), 0);
    EXPECT_EQ(ActiveScorePop(engine()), nullptr);

    // The position is read before the tap, because the block and its cell's contents are gone
    // afterwards.
    const engine::Vec3 tapped = At(1, 0)->transform().position();
    int destroyed = 0;
    engine::ScopedConnection d0 = At(0, 0)->OnDestroyed.Subscribe([&](engine::SpriteRef) { ++destroyed; });
    engine::ScopedConnection d1 = At(1, 0)->OnDestroyed.Subscribe([&](engine::SpriteRef) { ++destroyed; });
    // The third block is watched as a control: it lies next to the pair but does not belong to it,
    // so the count must stop at two.
    engine::ScopedConnection d2 = At(2, 0)->OnDestroyed.Subscribe([&](engine::SpriteRef) { ++destroyed; });
    Tap(1, 0);
    EXPECT_EQ(startMoves, 2);
    EXPECT_EQ(Moves(), 4);
    EXPECT_EQ(m.moveCounter(), 1);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(m.score->GetValue(), 200);
    engine::GameObject* pop = ActiveScorePop(engine());
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->GetComponentInChildren<engine::Text>()->text, "200");
    EXPECT_NEAR(pop->transform().position().x, tapped.x, 1e-4);
    // One frame has passed since the tap, so the pop may have risen a little but not by a tenth of
    // a unit.
    EXPECT_LT(pop->transform().position().y - tapped.y, 0.1f);
    // The pop rises by one unit in a second and goes back to the pool.
    RunSeconds(0.5);
    EXPECT_GT(pop->transform().position().y, tapped.y + 0.2f);
    RunSeconds(0.6);
    // About 1.1 s after the tap the one-second rise is over. The pointer can still be read, since
    // a pooled object is deactivated and not destroyed.
    EXPECT_FALSE(pop->activeSelf());

    // Both conditions are needed: the counter shows that the move went on to the refill, and the
    // other that nothing of it is still running.
    ASSERT_TRUE(RunUntil([&] { return m.moveAfterCounter() == 1 && m.MovesInProgress() == 0; }, 5));
    EXPECT_EQ(afterMoves, 1);
    EXPECT_NE(At(0, 0), nullptr);
    EXPECT_NE(At(1, 0), nullptr);
}

struct BonusCase {
    // A case names the level that holds the group, the cell to tap, and the bonus expected from a
    // group of that size: five blocks give a rocket, nine a pinwheel.
    int level;
    engine::Vec2Int tap;
    const char* bonus;
    int groupSize;
};

TEST_F(LevelManagerTest, ABonusSizedGroupGathersAtTheTappedCellAndLeavesTheBonusOfItsSize) {
    for (BonusCase c : {BonusCase{902, {2, 0}, "Rocket", 5}, BonusCase{907, {1, 1}, "Pinwheel", 9}}) {
        SCOPED_TRACE(c.bonus);
        Restart();
        LevelManager& m = Play(c.level);
        // Colour, place and members are all read before the tap, because the group has left the
        // board by the time they are compared.
        const int colour = At(c.tap.x, c.tap.y)->Color();
        const engine::Vec3 cell = At(c.tap.x, c.tap.y)->transform().position();
        std::vector<Ref<Item>> group;
        for (auto& g : m.matches())
            if (g.Contains(At(c.tap.x, c.tap.y))) group = g.items;
        ASSERT_EQ(int(group.size()), c.groupSize);

        std::vector<float> before;
        for (auto& member : group) before.push_back(engine::Vec3::Distance(member->transform().position(), cell));
        Tap(c.tap.x, c.tap.y);
        EXPECT_TRUE(m.bonusAppearAnimate());
        EXPECT_EQ(Moves(), 4);
        // Half way through the gathering every member is on its way to the tapped cell.
        RunSeconds(0.05);
        for (size_t i = 0; i < group.size(); ++i) {
            ASSERT_TRUE(group[i]);
            // The tapped block starts at distance 0 and cannot come closer by 0.1, so members that
            // begin within half a unit are left out.
            if (before[i] < 0.5f) continue;
            const float now = engine::Vec3::Distance(group[i]->transform().position(), cell);
            EXPECT_LT(now, before[i] - 0.1f);
            // A member already at the cell would mean that it jumped there instead of moving over
            // time.
            EXPECT_GT(now, 0.01f);
        }
        ASSERT_TRUE(RunUntil([&] { return At(c.tap.x, c.tap.y) && At(c.tap.x, c.tap.y)->Bonus(); }, 2));
        Item* bonus = At(c.tap.x, c.tap.y);
        EXPECT_EQ(bonus->gameObject().name, c.bonus);
        // The flag is still set when the bonus appears, since its own appearance belongs to the
        // animation, and it clears within the next 0.35 s.
        EXPECT_TRUE(m.bonusAppearAnimate());
        for (auto& member : group) EXPECT_FALSE(member->gameObject().activeInHierarchy());
        if (std::string(c.bonus) == "Pinwheel") {
            // The pinwheel needs the colour of the group it came from, because that colour decides
            // what it clears.
            EXPECT_EQ(bonus->Color(), colour);
        }
        RunSeconds(0.35);
        EXPECT_FALSE(m.bonusAppearAnimate());
    }
}

TEST_F(LevelManagerTest, TappingABonusUsesNoMoveButCountsAsAMove) {
    LevelManager& m = Play(902);
    Item* plain = At(0, 1);
    // The type changer replaces the plain block, so the returned item is the one to follow from
    // here; the cell now belongs to it.
    Item* rocket = plain->GetComponent<ItemTypeChanger>()->SetRocket(true);
    ASSERT_NE(rocket, nullptr);
    auto* bonus = rocket->GetComponent<TestBonus>();
    int afterMoves = 0;
    engine::ScopedConnection a = m.OnAfterMove().Subscribe([&] { ++afterMoves; });

    Tap(0, 1);
    EXPECT_EQ(bonus->activations, 1);
    EXPECT_TRUE(bonus->lastByTouch);
    EXPECT_EQ(Moves(), 5);
    // The count is raised by the bonus when it is touched, while the moves left stay at five. The
    // two numbers are therefore not interchangeable.
    EXPECT_EQ(m.moveCounter(), 1);
    // The tap handling finishes the bonus once its effect has reported.
    RunSeconds(0.2);
    // The effect is still running after 0.2 s, so the item must not be taken away yet.
    EXPECT_TRUE(rocket->gameObject().activeInHierarchy());
    ASSERT_TRUE(RunUntil([&] { return afterMoves == 1; }, 2));
    // The test bonus only reports and stays on the board, so its removal here is the work of the
    // tap handling.
    EXPECT_FALSE(rocket->gameObject().activeInHierarchy());
    EXPECT_EQ(Moves(), 5);
}

TEST_F(LevelManagerTest, QueuedBonusesGoOffHalfASecondApartAndTheMoveEndsWhenAllHaveFinishedWhoeverSetThemOff) {
    LevelManager& m = Play(902);
    // Two bonuses a combination made during the move; the second one the combination sets off itself
    // and takes off the board later, without a completion the move could count.
    Item* first = At(0, 1)->GetComponent<ItemTypeChanger>()->SetRocket(true);
    Item* second = At(1, 1)->GetComponent<ItemTypeChanger>()->SetBomb(true);
    ASSERT_TRUE(first && second);
    // The delayed call runs two seconds later, so it holds a checked reference rather than
    // trusting the raw pointer to last that long.
    Ref<Item> secondRef(second);
    // The bonuses are queued from the start event, so they belong to the move that the tap begins
    // and its ending has to wait for them.
    engine::ScopedConnection queue = m.OnStartMove().Subscribe([&] {
        m.destroyingBonusesList.push_back(first);
        m.destroyingBonusesList.push_back(second);
        // The empty callback means that nobody is told when this bonus ends. The move can learn it
        // only from the state of the item.
        second->Bonus()->ActivateBonus(false, {});
        m.DelayedCall(2.0, [secondRef] {
            if (secondRef) secondRef->PutBackIntoPool(0);
        });
    });
    double afterMoveAt = -1;
    engine::ScopedConnection after = m.OnAfterMove().Subscribe([&] { afterMoveAt = engine().time().time; });
    const double start = engine().time().time;

    Tap(2, 0);
    auto* firstBonus = first->GetComponent<TestBonus>();
    ASSERT_TRUE(RunUntil([&] { return firstBonus->activations == 1; }, 2));
    EXPECT_FALSE(firstBonus->lastByTouch);
    EXPECT_EQ(second->GetComponent<TestBonus>()->activations, 1);  // not set off a second time

    ASSERT_TRUE(RunUntil([&] { return afterMoveAt >= 0; }, 5));
    // The second bonus leaves the board after 2.0 s, so an earlier end would show that the move
    // waited only for the first. The small tolerance covers where the clock was read.
    EXPECT_GE(afterMoveAt - start, 2.0 - 0.05);
    EXPECT_LT(afterMoveAt - start, 2.2);
    ASSERT_TRUE(RunUntil([&] { return m.MovesInProgress() == 0; }, 5));
    // The queue must be empty for the next move, or old bonuses would hold that one up as well.
    EXPECT_TRUE(m.destroyingBonusesList.empty());
}

TEST_F(LevelManagerTest, TheLastMoveCompletingTheTargetsWinsWithNoMovesLeft) {
    LevelManager& m = Play(903);
    // Connected after play has begun, so the log holds only what follows the tap.
    StateLog log(engine());
    TargetObject* entry = Entries().at(0);
    Tap(0, 0);
    EXPECT_EQ(Moves(), 0);
    ASSERT_EQ(Flying(), 3) << "the three pieces of the group fly to the panel";
    // Out of moves, but the pieces are still on their way: the level waits for them.
    RunSeconds(0.4);
    EXPECT_EQ(entry->Count(), 3);
    // The moves are used up but the target still shows 3, because pieces count when they arrive
    // and not when they set off. Judging the level now would turn a win into a loss.
    EXPECT_EQ(m.gameState(), GameState::Playing);
    ASSERT_TRUE(RunUntil([&] { return m.gameState() != GameState::Playing; }, 1));
    EXPECT_EQ(entry->Count(), 0);
    EXPECT_EQ(m.gameState(), GameState::PreWin);
    // The log is searched as well as the final state, since a brief loss before the win would
    // leave no trace in the latter.
    EXPECT_FALSE(log.Has(GameState::Prefailed));
    EXPECT_TRUE(entry->check->activeSelf());
    EXPECT_EQ(engine().prefs().GetInt(LevelManager::kWinKey, 0), 1);
    EXPECT_TRUE(Profile().win);
    EXPECT_EQ(Popups().Count("preComplete"), 0);
    // The popup comes about a second after PreWin begins: none at once, one after 1.05 s.
    RunSeconds(1.05);
    EXPECT_EQ(Popups().Count("preComplete"), 1);
}

TEST_F(LevelManagerTest, RunningOutOfMovesWaitsForTheFlyingPiecesThenOffersOneContinue) {
    LevelManager& m = Play(904);
    std::vector<int> movesLeft;
    engine::ScopedConnection report = LevelManagerEvents::Of(engine()).WinLoseEvent.Subscribe(
        [&](int score, int stars, int moves, bool fail) {
            EXPECT_TRUE(fail);
            EXPECT_EQ(score, 200);  // the pair, 100 each
            // A score equal to a threshold counts as reaching it, so 200 earns the second star.
            EXPECT_EQ(stars, 2);    // thresholds 100, 200, 300
            movesLeft.push_back(moves);
        });
    Tap(0, 0);
    EXPECT_EQ(Moves(), 0);
    // Without a flying piece the loop below would be skipped and would prove nothing.
    ASSERT_GT(Flying(), 0);
    while (Flying() > 0) {
        EXPECT_EQ(m.gameState(), GameState::Playing);
        Step(1);
    }
    ASSERT_TRUE(RunUntil([&] { return m.gameState() != GameState::Playing; }, 3));
    EXPECT_EQ(m.gameState(), GameState::Prefailed);
    EXPECT_EQ(Entries().at(0)->Count(), 8);
    EXPECT_EQ(Popups().Count("outOfMoves"), 1);
    EXPECT_EQ(movesLeft, std::vector<int>{0});
    EXPECT_EQ(m.failAttempts, 1);

    // The continue (as the out-of-moves popup gives it), then the moves run out again: no second offer.
    ASSERT_TRUE(RunUntil([&] { return m.MovesInProgress() == 0; }, 5));
    m.moves->IncrementValue(m.gameSettings->movesContinue);
    m.SetGameState(GameState::Playing);
    Step(2);
    EXPECT_EQ(m.gameState(), GameState::Playing);
    // The continue grants several moves; setting one left makes the next group the last again.
    m.moves->SetValue(1);
    Item* pair = nullptr;
    // The refill has changed the board, so a group is looked up in the current matches instead of
    // at a fixed cell.
    for (auto& g : m.matches())
        if (!g.items.empty() && g.items[0]) pair = g.items[0].Get();
    ASSERT_NE(pair, nullptr);
    pair->ActivateItem();
    ASSERT_TRUE(RunUntil([&] { return m.gameState() != GameState::Playing; }, 5));
    // The second time the moves run out the level goes straight to GameOver, as the single offer
    // was used up with the first failure.
    EXPECT_EQ(m.gameState(), GameState::GameOver);
    EXPECT_EQ(Popups().Count("outOfMoves"), 1);
    EXPECT_EQ(Popups().Count("lose"), 1);
}

TEST_F(LevelManagerTest, TheLossWaitsForAMoveThatIsStillGatheringIntoABonus) {
    LevelManager& m = Play(902);
    // One move is left, so the tap on the group of five spends the last one while a rocket is
    // still being made.
    m.moves->SetValue(1);
    StateLog log(engine());
    Tap(2, 0);
    EXPECT_EQ(Moves(), 0);
    // No piece flies while the group gathers, yet the move may still reach the targets.
    RunSeconds(0.3);
    // Counting flying pieces alone would declare the loss here, because none fly during the
    // gathering. The move in progress is what holds it back.
    EXPECT_EQ(m.gameState(), GameState::Playing);
    ASSERT_TRUE(RunUntil([&] { return m.gameState() != GameState::Playing; }, 5));
    EXPECT_EQ(m.gameState(), GameState::Prefailed);
    EXPECT_EQ(m.MovesInProgress(), 0);
}

// The number of bombs does not follow the moves left: level 901 gives five with 5 moves and also
// with 2, while level 905 gives only four with 7.
struct PreWinCase {
    int level;
    int movesLeft;
    int bombs;
};

TEST_F(LevelManagerTest, ThePreWinAnimationTurnsAtMostFiveBlocksIntoBombsAndNeverTakesTheMovesBelowZero) {
    for (PreWinCase c : {PreWinCase{901, 5, 5}, PreWinCase{901, 2, 5}, PreWinCase{905, 7, 4}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", moves " << c.movesLeft);
        Restart();
        LevelManager& m = Play(c.level);
        m.moves->SetValue(c.movesLeft);
        int reports = 0;
        engine::ScopedConnection report = LevelManagerEvents::Of(engine()).WinLoseEvent.Subscribe(
            [&](int, int, int moves, bool fail) {
                EXPECT_FALSE(fail);
                // The event must carry the moves left at the win, before the animation counts them
                // down to zero.
                EXPECT_EQ(moves, c.movesLeft);
                ++reports;
            });
        int bombsMade = 0;
        std::vector<int> seen;
        m.SetGameState(GameState::PreWin);
        m.SetGameState(GameState::PreWinAnimation);  // as the pre-win popup does 2 s later
        // One report for both states together, so passing on to the animation does not announce
        // the win again.
        EXPECT_EQ(reports, 1);
        EXPECT_TRUE(m.skipWIn->activeSelf());
        ASSERT_TRUE(RunUntil(
            [&] {
                // Bombs go off during the run, so the highest count seen in a frame is kept
                // instead of the count at the end.
                bombsMade = std::max(bombsMade, int(ItemsNamed(Board(), "Bomb").size()));
                seen.push_back(m.moves->GetValue());
                return m.gameState() == GameState::Win;
            },
            15));
        EXPECT_EQ(bombsMade, c.bombs);
        // The case with 2 moves and five bombs matters here: taking one move per bomb without a
        // stop would end at -3.
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int v) { return v >= 0; }));
        EXPECT_EQ(m.moves->GetValue(), 0);
        EXPECT_FALSE(m.skipWIn->activeSelf()) << "the skip control goes with the animation it skips";
        EXPECT_EQ(Popups().Count("win"), 1);
        ASSERT_EQ(Profile().results.size(), 1u);
        EXPECT_EQ(Profile().results[0].level, c.level);
    }
}

TEST_F(LevelManagerTest, ATapDuringThePreWinAnimationRunsTheRestAHundredTimesFasterAndWinsAtNormalSpeed) {
    LevelManager& m = Play(901);
    // Starts at 0, a value the clock should not have, so the check below also fails if the Win
    // event never fires.
    double scaleAtWin = 0;
    engine::ScopedConnection c = LevelManagerEvents::Of(engine()).OnGamestateChanged.Subscribe([&](GameState s) {
        // The scale is read inside the notification, because the reset must be done before
        // listeners hear of the win, not merely soon after.
        if (s == GameState::Win) scaleAtWin = engine().time().timeScale;
    });
    m.SetGameState(GameState::PreWinAnimation);
    RunSeconds(0.4);
    EXPECT_EQ(engine().time().timeScale, 1);
    // Real time is measured, as game time runs a hundred times faster once the animation is
    // skipped and would hide how long the player waits.
    const double realStart = engine().time().unscaledTime;
    engine::InputSystem::Of(engine()).Click({540, 1700});
    Step(1);
    EXPECT_EQ(engine().time().timeScale, LevelManager::kSkipTimeScale);
    EXPECT_FALSE(m.skipWIn->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return m.gameState() == GameState::Win; }, 5));
    EXPECT_LT(engine().time().unscaledTime - realStart, 0.5);
    EXPECT_EQ(scaleAtWin, 1);
    EXPECT_EQ(engine().time().timeScale, 1);
}

TEST_F(LevelManagerTest, AWinStoresTheLevelStarsAndScoreOnce) {
    LevelManager& m = Play(906);
    // The score is set directly and Win is entered without the animation, so no bomb can add
    // points. 2999 earns two stars here and not three.
    m.score->SetValue(2999);
    m.SetGameState(GameState::Win);
    ASSERT_EQ(Profile().results.size(), 1u);
    EXPECT_EQ(Profile().results[0].level, 906);
    EXPECT_EQ(Profile().results[0].stars, 2);
    EXPECT_EQ(Profile().results[0].score, 2999);
    EXPECT_EQ(Popups().Count("win"), 1);
}

TEST_F(LevelManagerTest, RegenerationShowsItsMessageRecoloursTheBlocksAndPlaysOnAfterASecond) {
    LevelManager& m = Play(901);
    m.SetGameState(GameState::Regen);
    EXPECT_TRUE(m.regenText->activeSelf());
    RunSeconds(0.9);
    EXPECT_EQ(m.gameState(), GameState::Regen);
    // The change back to Playing comes about one second after Regen began, which the 0.9 s check
    // above and this wait enclose.
    ASSERT_TRUE(RunUntil([&] { return m.gameState() == GameState::Playing; }, 1));
    // The blocks shrink and grow back; the message goes once they are back.
    RunSeconds(0.35);
    // Play has already resumed while the blocks are still shrunk, so the state alone does not tell
    // when the message and the scaling are finished.
    EXPECT_LT(At(0, 0)->transform().localScale().x, 0.95f);
    RunSeconds(0.4);
    EXPECT_NEAR(At(0, 0)->transform().localScale().x, 1.0f, 1e-4);
    EXPECT_FALSE(m.regenText->activeSelf());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            ASSERT_NE(At(x, y), nullptr);
            // Colours are counted from 0, so maxColors itself is already out of range.
            EXPECT_LT(At(x, y)->Color(), m.maxColors());
        }
}

TEST_F(LevelManagerTest, RestartNeedsALifeAndReloadsTheSameLevel) {
    LevelManager& m = Play(903);
    Profile().lifeAvailable = false;
    m.RestartLevel();
    Step(1);
    // Without a life the same manager must still be there, which shows that no reload took place.
    EXPECT_EQ(LevelManager::Instance(engine()), &m);

    Profile().lifeAvailable = true;
    // The profile's current level differs from the one being played, so a reload that went by the
    // profile would open level 1 instead of 903.
    Profile().current = 1;
    // The reference turns empty when its manager is destroyed. Comparing addresses would not do,
    // since a new manager may be placed at the old one.
    Ref<LevelManager> before(&m);
    m.RestartLevel();
    Step(2);
    LevelManager* again = LevelManager::Instance(engine());
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(before);
    EXPECT_EQ(again->levelNum, 903);
    // The remembered level is used up by the reload; if it stayed, a later start could be sent
    // back to 903.
    EXPECT_EQ(Profile().restarted, 0);
    EXPECT_EQ(again->failAttempts, 0);
    EXPECT_FALSE(again->boostSetup);
}

TEST_F(LevelManagerTest, DevelopmentKeysForceTheirStates) {
    if (!kDevelopmentBuild) GTEST_SKIP() << "a release build ignores the development keys";
    struct Key {
        const char* name;
        GameState state;
    };
    for (Key k : {Key{"W", GameState::PreWin}, Key{"L", GameState::Prefailed}, Key{"G", GameState::Regen}}) {
        SCOPED_TRACE(k.name);
        Restart();
        Play(901);
        // The log begins after play has started, so its first entry is the state the key caused.
        StateLog log(engine());
        engine::InputSystem::Of(engine()).PressKey(k.name);
        Step(1);
        ASSERT_FALSE(log.states.empty());
        // Only the first entry is compared, because a forced state may lead on to others within
        // the same frame.
        EXPECT_EQ(log.states.front(), k.state);
    }
}

TEST_F(LevelManagerTest, LeavingTheLevelDuringASkippedPreWinPutsTheClockBackToNormal) {
    LevelManager& m = Play(901);
    m.SetGameState(GameState::PreWinAnimation);
    // The skip speeds up the clock, and the level is left before the win that would normally slow
    // it down again.
    m.SkipWin();
    engine().RegisterScene("empty", [](engine::Engine&) {});
    engine().LoadScene("empty");
    Step(1);
    EXPECT_EQ(LevelManager::Instance(engine()), nullptr);
    // The clock belongs to the engine and outlives the scene, so without the reset the next scene
    // would run at the skip speed.
    EXPECT_EQ(engine().time().timeScale, 1);
}

}  // namespace
}  // namespace tapfall::testing
