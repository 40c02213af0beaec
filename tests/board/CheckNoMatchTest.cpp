// The dead-board watcher (five spaced confirmations before Regen) and the automatic player.
#include <gtest/gtest.h>

#include <set>

#include "board/AIRestart.h"
#include "board/Field.h"
#include "board/Item.h"
#include "support/BoardFixture.h"

using namespace tapfall;

namespace {

class CheckNoMatch : public tapfall::testing::BoardTest {
protected:
    // A 4 x 4 board of plain blocks, coloured as given, being played.
    Field& Board(const std::vector<std::string>& colours) {
        Restart();
        Field& f = LoadLevel(Rows({"....", "....", "....", "...."}));
        // The start-of-level colour correction would repaint the test's colours.
        EXPECT_TRUE(RunUntil([&] { return !f.correctionSequence.IsRunning(); }, 5.0));
        Paint(colours);
        Context().loaded = true;
        Context().state = GameState::Playing;
        return f;
    }
    static inline const std::vector<std::string> kDead{"0101", "1010", "0101", "1010"};
};

TEST_F(CheckNoMatch, DeadBoardIsReshuffledOnlyAfterFiveSpacedChecks) {
    struct Case {
        const char* what;
        std::vector<std::string> colours;
        GameState state;
        bool bonus;
        bool regen;
    };
    const std::vector<Case> cases{
        {"scattered singletons", {"0101", "1010", "0101", "1010"}, GameState::Playing, false, true},
        {"one bonus among singletons", {"0101", "1010", "0101", "1010"}, GameState::Playing, true, false},
        {"a pair left", {"0011", "1010", "0101", "1010"}, GameState::Playing, false, false},
        {"won", {"0101", "1010", "0101", "1010"}, GameState::Win, false, false},
        {"paused", {"0101", "1010", "0101", "1010"}, GameState::Pause, false, false},
        {"a popup is up", {"0101", "1010", "0101", "1010"}, GameState::Prefailed, false, false},
    };
    for (const Case& c : cases) {
        Board(c.colours);
        Context().state = c.state;
        if (c.bonus) At(1, 1)->bonus = At(1, 1);
        // Five checks 0.5 s apart follow the first sighting and its 0.5 s wait: not before 2.5 s.
        RunSeconds(2.2);
        EXPECT_NE(Context().state, GameState::Regen) << c.what;
        RunSeconds(1.0);
        EXPECT_EQ(Context().state == GameState::Regen, c.regen) << c.what;
    }
}

TEST_F(CheckNoMatch, PairAppearingBeforeTheFifthCheckCancelsTheReshuffle) {
    Board(kDead);
    RunSeconds(1.6);
    Paint({"0001"});  // a landing block completing a pair
    RunSeconds(0.2);
    ASSERT_FALSE(Context().groups.empty());
    RunSeconds(5.0);
    EXPECT_EQ(Context().state, GameState::Playing);
}

TEST_F(CheckNoMatch, ConfirmationsWaitForFallsAndFlyingTargets) {
    Board(kDead);
    engine::GameObject& flying = engine().CreateGameObject("target on its way");
    flying.SetTag("AnimatedTarget");
    RunSeconds(6.0);
    EXPECT_EQ(Context().state, GameState::Playing);
    engine().Destroy(flying);
    // The first confirmation comes at once, the other four 0.5 s apart.
    RunSeconds(1.8);
    EXPECT_EQ(Context().state, GameState::Playing);
    RunSeconds(0.4);
    EXPECT_EQ(Context().state, GameState::Regen);
}

TEST_F(CheckNoMatch, AfterRegenTheWatcherActsAgainOnlyOnceBackInPlay) {
    Board(kDead);
    ASSERT_TRUE(RunUntil([&] { return Context().state == GameState::Regen; }, 4.0));
    RunSeconds(5.0);  // the reshuffle has not returned to Playing
    EXPECT_EQ(Context().state, GameState::Regen);
    Context().state = GameState::Playing;
    EXPECT_TRUE(RunUntil([&] { return Context().state == GameState::Regen; }, 4.0));
}

class AIPlay : public CheckNoMatch {
protected:
    std::vector<Item*> taps;
    // Records the taps the context is handed (after Board, whose new engine has a new context).
    void Watch() {
        Context().onActivate = [this](Item& i) { taps.push_back(&i); };
    }
};

TEST_F(AIPlay, TapsBonusesFirstThenOnlyTheTwoLargestGroups) {
    // Groups: 0 x 5, 1 x 4, 2 x 3 and a pair of 3; the player must never tap the small ones.
    Field& f = Board({"0001", "0011", "2213", "2013"});
    Watch();
    Item* bonus = At(3, 0);
    bonus->bonus = bonus;
    f.SetAI(true);
    EXPECT_TRUE(f.AI());
    RunSeconds(2.1);
    ASSERT_FALSE(taps.empty());
    for (Item* t : taps) EXPECT_EQ(t, bonus);

    bonus->bonus = nullptr;
    taps.clear();
    RunSeconds(20.0);
    ASSERT_GE(taps.size(), 30u);
    std::set<int> colours;
    for (Item* t : taps) colours.insert(t->Color());
    EXPECT_EQ(colours, (std::set<int>{0, 1})) << "random choice between the two largest groups";
}

TEST_F(AIPlay, RestartsAnEndedLevelAndStopsWhenSwitchedOff) {
    Field& f = Board({"0011", "1010", "0101", "1010"});
    Watch();
    int restarts = 0;
    AIRestart::Of(engine()).restartLevel = [&] { ++restarts; };
    f.SetAI(true);
    f.SetAI(true);  // switching on twice keeps one player
    RunSeconds(1.1);
    EXPECT_EQ(taps.size(), 3u);
    for (GameState ended : {GameState::Prefailed, GameState::PreWin}) {
        Context().state = ended;
        restarts = 0;
        RunSeconds(1.0);
        EXPECT_EQ(restarts, 2);
    }
    Context().state = GameState::Playing;
    f.SetAI(false);
    EXPECT_FALSE(f.AI());
    taps.clear();
    RunSeconds(2.0);
    EXPECT_TRUE(taps.empty());
}

TEST_F(AIPlay, DoesNothingWithoutTouchableItemsOrOutsidePlay) {
    Field& f = Board({"0011", "1010", "0101", "1010"});
    Watch();
    for (auto& i : f.GetAllItems()) i->touchable = false;
    f.SetAI(true);
    RunSeconds(2.0);
    EXPECT_TRUE(taps.empty());
    for (auto& i : f.GetAllItems()) i->touchable = true;
    Context().state = GameState::Pause;
    RunSeconds(2.0);
    EXPECT_TRUE(taps.empty());
}

}  // namespace
