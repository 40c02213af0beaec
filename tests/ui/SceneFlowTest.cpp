// The menu scenes as the player meets them: splash, start menu, level start, a level won or lost,
// and what is kept when the game is closed and opened again.
#include <gtest/gtest.h>

#include "board/AIRestart.h"
#include "core/Level.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"
#include "ui/PopupFixture.h"

using namespace tapfall;
using tapfall::testing::PopupTest;

namespace {

class SceneFlow : public PopupTest {
  protected:
    // A missing popup, object or Text component gives "(none)", so the comparison in the test
    // fails with a readable value instead of a null access.
    std::string TextOf(const std::string& popup, const std::string& path) {
        Popup* p = Manager().FindInLayer(popup);
        engine::Transform* t = p ? p->transform().Find(path) : nullptr;
        auto* text = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "(none)";
    }
};

TEST_F(SceneFlow, SplashMovesOnToTheStartMenuWithCoinsAndLives) {
    Open("splash");
    // An assertion and not an expectation, since everything after it reads objects of the main
    // scene.
    ASSERT_TRUE(RunUntil([&] { return engine().ActiveSceneName() == "main"; }, 1));
    Step();
    EXPECT_NE(Shown("MainMenu"), nullptr) << "the start menu is up in the first frame of the scene";
    // These are the values of a fresh profile; the later tests count from them, such as 5 lives
    // down to 4 and 3.
    EXPECT_EQ(Profile().GetCoins(), 200);
    EXPECT_EQ(Profile().GetLife(), 5);
    auto* coins =
        engine().Find("Coins")->transform().Find("Value")->gameObject().GetComponent<engine::Text>();
    EXPECT_EQ(coins->text, "200");
    EXPECT_EQ(TextOf("MainMenu", "Level/Value"), "Level 1");
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(SceneFlow, TheStartMenuStepsAsideForSettingsAndIsBackInTheFrameTheyClose) {
    Open("main");
    Tap("MainMenu", "Settings");
    Step();
    EXPECT_NE(Shown("Settings"), nullptr);
    EXPECT_EQ(Shown("MainMenu"), nullptr) << "the start menu hides while another popup is open";
    Tap("Settings", "Panel/Close");
    // Checked straight after the tap, with no step in between: the start menu must be back in the
    // very frame in which Settings begins to close.
    EXPECT_NE(Shown("MainMenu"), nullptr);
    // Settings may still be playing its hide animation here, yet it no longer counts as open. Only
    // after the wait must it have left the layer.
    EXPECT_FALSE(Manager().IsAnyPopupOpen()) << "the start menu itself is not an open popup";
    RunSeconds(1.2);
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_FALSE(InLayer("Settings"));
}

TEST_F(SceneFlow, WithoutAMapTheStartMenuOpensTheLevelStartAndAWinGoesOnToTheNextLevel) {
    Open("main");
    Tap("MainMenu", "Play");
    Step();
    ASSERT_NE(Shown("MenuPlay"), nullptr) << "mapType 0: straight to the level-start popup";
    EXPECT_EQ(TextOf("MenuPlay", "Panel/Header/Title"), "Level 1");
    // Before :: the compiler looks only for types and namespaces, so this names the class although
    // the fixture also has a Level() method. Expected numbers come from the level itself, so
    // rebalancing it does not break the test.
    const auto first = Level::Load(engine().resources(), 1);
    EXPECT_EQ(TextOf("MenuPlay", "Panel/Moves/Value"), std::to_string(first->moves));
    EXPECT_EQ(TextOf("MenuPlay", "Panel/Targets/Target1/Count"),
              std::to_string(first->targets.at(0).count.At(0)));
    Tap("MenuPlay", "Panel/Play");
    ASSERT_TRUE(RunUntil([&] { return engine().ActiveSceneName() == "game"; }, 2));
    EXPECT_EQ(Level()->levelNum, 1);
    PlayFromLevelStart();

    // stars[1] is the second threshold. The score may still grow while the win plays out, which is
    // why the star count is later checked as at least 2.
    Level()->score->SetValue(Level()->level->stars[1]);  // two stars' worth
    Level()->SetGameState(GameState::PreWin);
    // The waits follow the win step by step: PreComplete appears, the animation state starts,
    // PreComplete is gone, MenuComplete comes up. Each has its own limit, so a failure shows which
    // step got stuck.
    ASSERT_TRUE(RunUntil([&] { return Shown("PreComplete") != nullptr; }, 1.5)) << "the pre-win pause";
    ASSERT_TRUE(RunUntil([&] { return Level()->gameState() == GameState::PreWinAnimation; }, 2.5));
    RunSeconds(1);
    EXPECT_FALSE(InLayer("PreComplete")) << "it closes as the end-of-level animation starts";
    ASSERT_TRUE(RunUntil([&] { return Shown("MenuComplete") != nullptr; }, 30))
        << "the animation ends in the win";
    EXPECT_GE(Progress().LoadLevelStarsCount(1), 2) << "the moves left went off as bombs, adding score";
    EXPECT_EQ(Progress().GetLastLevel(), 2);
    Tap("MenuComplete", "Panel/Next");
    // Level() can be null while one scene gives way to the next, so it is tested before its number
    // is read.
    ASSERT_TRUE(RunUntil([&] { return Level() && Level()->levelNum == 2; }, 2));
    EXPECT_TRUE(Profile().openNextLevel);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(SceneFlow, ALostLevelCostsALifeWhicheverWayThePlayerLeavesIt) {
    EnterLevel(3);
    PlayFromLevelStart();
    Level()->SetGameState(GameState::GameOver);
    Tap("MenuFailed", "Panel/Retry");
    // The life goes with the tap itself: from 5 to 4 here, and from 4 to 3 on the way home.
    EXPECT_EQ(Profile().GetLife(), 4);
    ASSERT_TRUE(RunUntil([&] { return Shown("MenuPlay") != nullptr; }, 2)) << "the level starts over";
    EXPECT_EQ(Level()->levelNum, 3);

    PlayFromLevelStart();
    Level()->SetGameState(GameState::GameOver);
    // Two taps must cost one life, not two, as the count of 3 below shows.
    Tap("MenuFailed", "Panel/Home", 2);  // the second tap lands on the popup on its way out
    ASSERT_TRUE(RunUntil([&] { return engine().ActiveSceneName() == "main"; }, 2));
    EXPECT_EQ(Profile().GetLife(), 3);
}

TEST_F(SceneFlow, RetryWithTheLastLifeSpentOffersLivesInsteadOfTheLevel) {
    EnterLevel(1);
    // With one life left, Retry spends it and finds none for another try. MenuFailed therefore
    // stays up, and the log entry about the empty life_shop slot is the trace that lives were
    // offered.
    Profile().SetLives(1);
    PlayFromLevelStart();
    Level()->SetGameState(GameState::GameOver);
    Tap("MenuFailed", "Panel/Retry");
    RunSeconds(1);
    EXPECT_EQ(Profile().GetLife(), 0);
    EXPECT_NE(Shown("MenuFailed"), nullptr) << "no life left to play the level again";
    EXPECT_TRUE(engine().log().Contains("the popup slot 'life_shop' of scene 'game' is empty"));
}

TEST_F(SceneFlow, CoinsLivesAndProgressSurviveClosingTheGame) {
    EnterLevel(1);
    PlayFromLevelStart();
    Level()->SetGameState(GameState::Prefailed);
    Tap("OutOfMoves", "Panel/Buy");
    // Buying the continue takes 100 of the 200 coins a fresh profile starts with.
    EXPECT_EQ(Profile().GetCoins(), 100);
    // stars[2] is the third threshold, which gives the 3 stars expected after the relaunch.
    Level()->score->SetValue(Level()->level->stars[2]);
    Level()->SetGameState(GameState::Win);
    // A value other than the starting 5, so that a profile reset by the relaunch could not pass
    // for a saved one.
    Profile().SetLives(4);

    Relaunch();
    Open("splash");
    ASSERT_TRUE(RunUntil([&] { return engine().ActiveSceneName() == "main"; }, 1));
    Step();
    EXPECT_EQ(Profile().GetCoins(), 100);
    EXPECT_EQ(Profile().GetLife(), 4);
    EXPECT_EQ(Progress().LoadLevelStarsCount(1), 3);
    EXPECT_EQ(TextOf("MainMenu", "Level/Value"), "Level 2");
}

TEST_F(SceneFlow, LevelOnePlayedToItsEndLeadsToTheWinOrTheContinueOffer) {
    // Written before the level is entered, so that the level starts with the automatic player
    // switched on.
    WriteResource("Settings/DebugSettings", R"({"AI": true, "Back": "Escape"})");  // the board plays itself
    EnterLevel(1);
    PlayFromLevelStart();
    // Left in place, this would start the level over at its end, as the next test shows, and the
    // closing popup might never be seen.
    AIRestart::Of(engine()).restartLevel = nullptr;  // played to the end, not started over
    ASSERT_TRUE(RunUntil([&] { return Shown("MenuComplete") || Shown("OutOfMoves"); }, 240))
        << "moves left " << Level()->moves->GetValue() << ", state " << int(Level()->gameState());
    // How the automatic play turns out is not fixed, so both ends are accepted and each is checked
    // against the stars stored: none after declining the offer, at least one after a win.
    if (Shown("OutOfMoves")) {
        Tap("OutOfMoves", "Panel/Close");
        ASSERT_TRUE(RunUntil([&] { return Shown("MenuFailed") != nullptr; }, 2));
        EXPECT_EQ(Progress().LoadLevelStarsCount(1), 0);
    } else {
        EXPECT_GE(Progress().LoadLevelStarsCount(1), 1);
    }
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(SceneFlow, TheAutomaticPlayerStartsAnEndedLevelOverByItself) {
    WriteResource("Settings/DebugSettings", R"({"AI": true, "Back": "Escape"})");
    EnterLevel(2);
    PlayFromLevelStart();
    // Taken once play is under way, to be compared after the restart; a loss left by the player's
    // own choice would cost one.
    const int lives = Profile().GetLife();
    bool ended = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            const GameState s = Level() ? Level()->gameState() : GameState::Playing;
            // Remembers that an end state was seen, because the restarted level no longer shows
            // it. MenuPlay counts as a restart only after that, and a moment without a level
            // counts as still playing.
            ended = ended || s == GameState::PreWin || s == GameState::Prefailed;
            return ended && Shown("MenuPlay") != nullptr;
        },
        240))
        << "ended " << ended << ", state " << int(Level()->gameState());
    EXPECT_EQ(Level()->levelNum, 2) << "the same level again";
    EXPECT_EQ(Level()->moves->GetValue(), Level()->level->moves) << "with all its moves";
    EXPECT_EQ(Profile().GetLife(), lives) << "a restart by the automatic player is not a lost life";
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

}  // namespace
