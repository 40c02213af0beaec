// What the popups' buttons do: the start menu's way into the levels, the win popup's next level, the
// continue offer and the back key.
#include <gtest/gtest.h>

#include "engine/DateTime.h"
#include "engine/PreferenceStore.h"
#include "profile/ServerTime.h"
#include "ui/OutOfMoves.h"
#include "ui/PopupFixture.h"
#include "ui/PopupHooks.h"

using namespace tapfall;
using tapfall::testing::PopupTest;

namespace {

// Fixture for tests that press popup buttons and the back key in the real menu and level scenes,
// then look at the scene, progress, coins and game state that result. A test changes settings or
// progress first, opens a scene, taps by popup name and button path, and finally asks which scene
// was opened. The scene question must come right after the tap, since it watches for the current
// scene to be replaced.
class PopupActions : public PopupTest {
  protected:
    PopupActions() {
        // The level selections of the other map types, as empty scenes the tests can see opening.
        engine().RegisterScene("map", [](engine::Engine&) {});
        engine().RegisterScene("grid", [](engine::Engine&) {});
    }
    // The scene a button has just asked for, once it is loaded (the same one again counts); "" when
    // none is loaded within a second and a half.
    std::string SceneOpened() {
        // An object of the present scene serves as the sign: loading any scene destroys it and the
        // reference turns null. Comparing scene names would miss a reload of the same scene.
        engine::Ref<engine::GameObject> marker(&engine().CreateGameObject("(this scene)"));
        if (!RunUntil([&] { return !marker; }, 1.5)) return "";
        return engine().ActiveSceneName();
    }
    // Stars are given without gaps from level 1, because the store looks for the first level that
    // has none: StarLevels(2) makes that level 3.
    void StarLevels(int upTo) {
        for (int n = 1; n <= upTo; ++n) Progress().SaveLevelStarsCount(n, 3);
    }
};

TEST_F(PopupActions, StartGameLeadsWhereTheMapTypeAndProgressSay) {
    struct Case {
        int mapType, afterLevel, current;
        std::string scene;
    } cases[] = {
        {1, 5, 5, "game"},  // within afterLevel the level is played at once
        {1, 5, 6, "map"},
        {2, 5, 1, "grid"},
        {7, 5, 1, ""},  // an unknown map type does nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mapType " << c.mapType << ", current level " << c.current);
        // Settings are written before the scene opens, so the scene is built with the changed
        // values.
        Tune({{"mapType", c.mapType}, {"afterLevel", c.afterLevel}});
        Open("main");
        // The progress store is reached through the profile manager, so a scene that has one must
        // be open first. Setting the level directly also overrides a value cached by an earlier
        // case.
        Progress().SetCurrentLevel(c.current);
        Tap("MainMenu", "Play");
        // Where no scene is expected, this waits the full second and a half before it gets the
        // empty string.
        EXPECT_EQ(SceneOpened(), c.scene);
    }
}

TEST_F(PopupActions, WithoutAMapStartGameOffersTheFirstLevelWithoutStarsUpToTheLastOne) {
    Open("main");
    StarLevels(2);
    Tap("MainMenu", "Play");
    ASSERT_NE(Shown("MenuPlay"), nullptr);
    // Levels 1 and 2 have stars, so level 3 is offered.
    EXPECT_EQ(Progress().CurrentLevel(), 3);
    // Taps land on whatever is on top, so the popup is closed before the menu button behind it is
    // pressed again.
    Tap("MenuPlay", "Panel/Close");
    // The number of level files is also the number of the last level, so adding levels needs no
    // change here.
    const int last = int(engine().resources().List("Levels").size());
    StarLevels(last);  // every shipped level done
    Tap("MainMenu", "Play");
    // With every level starred the store's search ends at last + 1, and the start menu has to hold
    // it at last.
    EXPECT_EQ(Progress().CurrentLevel(), last) << "there is no level " << last + 1 << " to open";
    EXPECT_EQ(SceneOpened(), "") << "the level-start popup waits for its own play button";
}

TEST_F(PopupActions, NextPlaysOnOrGoesBackToTheLevelSelectionAsGoMapAndAfterLevelSay) {
    struct Case {
        int mapType;
        bool goMap;
        int afterLevel, current;
        std::string scene;
        int currentAfter;
    };
    const int last = int(engine().resources().List("Levels").size());
    // The limit falls one level earlier than on the start menu: with afterLevel 5, winning level 5
    // leads to the map, while starting level 5 plays it. Progress moves on by one in either case,
    // except at the last level. With goMap off, level 4 goes on to level 5 although afterLevel is
    // 1.
    const Case cases[] = {
        {0, false, 1, 4, "game", 5}, {1, true, 5, 4, "game", 5},  // below afterLevel: on to the next level
        {1, true, 5, 5, "map", 6},                                // from afterLevel on: back to the map
        {2, true, 3, 7, "grid", 8},  {0, false, 1, last, "main", last},  // the last level: nothing follows it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mapType " << c.mapType << ", goMap " << c.goMap
                                          << ", afterLevel " << c.afterLevel << ", current " << c.current);
        Tune({{"mapType", c.mapType}, {"goMap", c.goMap}, {"afterLevel", c.afterLevel}});
        EnterLevel(c.current);
        // The popup is opened directly, so no level has to be won to reach its button.
        Manager().ShowPopup(TemplateRef("Popups/MenuComplete"));
        Tap("MenuComplete", "Panel/Next");
        EXPECT_EQ(SceneOpened(), c.scene);
        EXPECT_EQ(Progress().CurrentLevel(), c.currentAfter);
        if (c.scene == "game") {
            // Only the game scene has a level to ask, and it must have loaded the new number, not
            // replayed the old one.
            EXPECT_EQ(Level()->levelNum, c.currentAfter);
        }
    }
}

TEST_F(PopupActions, WinStarsAppearHalfASecondApartAndHomeGoesToTheLevelSelection) {
    EnterLevel(2);
    // The score is put exactly at the third star's threshold, which must be enough for all three.
    Level()->score->SetValue(Level()->level->stars[2]);
    Level()->SetGameState(GameState::Win);
    // Counts the stars whose Full object is switched on. The popup must be showing, as its pointer
    // is used without a check.
    auto lit = [&] {
        int n = 0;
        for (int i = 1; i <= 3; ++i)
            n += Shown("MenuComplete")
                     ->transform()
                     .Find("Panel/Stars/Star" + std::to_string(i) + "/Full")
                     ->gameObject()
                     .activeSelf();
        return n;
    };
    std::vector<int> seen;
    // The samples fall at 0.45, 0.55, 1.05, 1.55 and 2.55 seconds after the win: just before the
    // first star, shortly after each one, and a second later to see that nothing more changes.
    for (double t : {0.45, 0.1, 0.5, 0.5, 1.0}) {
        RunSeconds(t);
        seen.push_back(lit());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 3}));
    Tap("MenuComplete", "Panel/Home");
    EXPECT_EQ(SceneOpened(), "main");
}

TEST_F(PopupActions, AContinueIsBoughtWithExactlyItsPriceAndRefusedOneCoinShort) {
    // A bare popup takes the place of the coins shop, so the test depends only on its being
    // opened.
    WriteResource("Popups/TestShop",
                  R"({"name": "TestShop", "components": [{"type": "RectTransform"}, {"type": "Popup"}]})");
    EnterLevel(1);
    PlayFromLevelStart();
    Manager().coins_shop = "Popups/TestShop";
    // Moves are read after the level has started and before any purchase, as the base for both
    // additions below.
    const int price = 100, moves = Level()->moves->GetValue();

    Profile().coins->SetValue(price - 1);
    Level()->SetGameState(GameState::Prefailed);
    Tap("OutOfMoves", "Panel/Buy");
    EXPECT_EQ(Profile().GetCoins(), price - 1) << "nothing is taken";
    EXPECT_NE(Shown("TestShop"), nullptr) << "the coins shop opens";
    EXPECT_NE(Shown("OutOfMoves"), nullptr) << "and the offer stays";
    EXPECT_EQ(Level()->gameState(), GameState::Prefailed);
    // The shop is hidden so that the next purchase starts from the offer alone.
    Shown("TestShop")->Hide();

    Profile().coins->SetValue(price);
    Tap("OutOfMoves", "Panel/Buy");
    EXPECT_EQ(Profile().GetCoins(), 0);
    EXPECT_EQ(Level()->moves->GetValue(), moves + 5);
    EXPECT_EQ(Level()->gameState(), GameState::Playing);
    EXPECT_EQ(Shown("OutOfMoves"), nullptr);
    // The fallback of -1 keeps a balance that was never stored from passing as 0.
    EXPECT_EQ(engine().prefs().GetInt("coins", -1), 0) << "the balance is stored";

    // A watched video's reward continues for free, at the end of the frame it arrives in.
    Level()->SetGameState(GameState::Prefailed);
    RunSeconds(0.5);
    // The reward is reported by a direct call, with no video involved. The cast relies on the
    // popup of this name being an OutOfMoves.
    static_cast<OutOfMoves*>(Shown("OutOfMoves"))->OnRewarded();
    // Still unchanged straight after the call; the state moves on only in the step that follows.
    EXPECT_EQ(Level()->gameState(), GameState::Prefailed);
    Step();
    EXPECT_EQ(Level()->gameState(), GameState::Playing);
    // Five moves were bought and five came with the reward.
    EXPECT_EQ(Level()->moves->GetValue(), moves + 10);
    EXPECT_EQ(Profile().GetCoins(), 0);
}

TEST_F(PopupActions, TheBackKeyGoesBackFromTheTopPopupOrElseByScene) {
    // Counts each showing of MenuFailed, since looking at the layer alone could not tell one
    // showing from two.
    int loseShown = 0;
    auto shown =
        Popup::OnShowPopup(engine()).Subscribe([&](const std::string& n) { loseShown += n == "MenuFailed"; });
    EnterLevel(1);
    PlayFromLevelStart();
    BackKey();
    ASSERT_NE(Shown("Pause"), nullptr) << "in a level being played the back key pauses";
    // Gives the pause popup time to finish appearing before the second key press.
    RunSeconds(0.5);
    BackKey();
    EXPECT_EQ(Shown("Pause"), nullptr) << "on the pause popup it presses its back button";
    EXPECT_EQ(Level()->gameState(), GameState::Playing);

    Level()->SetGameState(GameState::Prefailed);
    RunSeconds(0.5);
    BackKey();
    // The key has only started the popup on its way out, and the loss waits for that to end.
    EXPECT_EQ(Level()->gameState(), GameState::Prefailed) << "the level is lost only once the offer has gone";
    RunSeconds(0.5);
    // InLayer is used here because Shown already ignores a popup that is leaving, while this one
    // must be gone altogether.
    EXPECT_FALSE(InLayer("OutOfMoves"));
    EXPECT_EQ(Level()->gameState(), GameState::GameOver);
    EXPECT_NE(Shown("MenuFailed"), nullptr);
    EXPECT_EQ(loseShown, 1) << "declined once, whatever the back button is wired to";

    // The lose popup is cleared away so that the next key press meets only PreComplete.
    Shown("MenuFailed")->Hide();
    Level()->SetGameState(GameState::PreWin);
    ASSERT_TRUE(RunUntil([&] { return Shown("PreComplete") != nullptr; }, 1.5));
    BackKey();
    EXPECT_NE(Shown("PreComplete"), nullptr) << "a popup without a way back keeps the key";
    // The key must not fall through to the scene either, where it would have paused the level.
    EXPECT_EQ(Shown("Pause"), nullptr);
}

TEST_F(PopupActions, OnTheStartMenuTheBackKeyAsksTheExitFlow) {
    Open("main");
    BackKey();
    EXPECT_TRUE(engine().QuitRequested()) << "without a platform exit dialog the game quits";

    // The quit request belongs to the engine that was just used, so the second half needs a new
    // one.
    Relaunch();
    int asked = 0;
    // The hook only counts and never runs the function it is given, so the game must not quit by
    // itself.
    PopupHooks::Of(engine()).exit = [&](std::function<void()>) { ++asked; };
    Open("main");
    Tap("MainMenu", "Settings");
    BackKey();
    EXPECT_EQ(Shown("Settings"), nullptr) << "an open popup goes first";
    // One key press closes one thing: the popup takes it and the exit flow hears nothing.
    EXPECT_EQ(asked, 0);
    Step();
    BackKey();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(engine().QuitRequested()) << "the platform's dialog decides";
}

// The daily reward on a map scene with the popup layer and the time source.
class DailyReward : public PopupTest {
  protected:
    // Written once for all cases, because the resource folder belongs to the fixture and outlives
    // each relaunch.
    DailyReward() {
        WriteResource(
            "Popups/TestDaily",
            R"({"name": "TestDaily", "components": [{"type": "RectTransform"}, {"type": "Popup"}]})");
    }
    // Scene registrations belong to an engine, so this has to be called again after every
    // relaunch.
    void Scenes() {
        for (const char* scene : {"map", "menu"})
            engine().RegisterScene(scene, [](engine::Engine& e) {
                e.CreateGameObject("ServerTime").AddComponent<ServerTime>();
                auto& layer = e.CreateGameObject("PopupManager");
                // The object is inactive while the manager is added, so dailyReward already holds
                // the test popup when the manager becomes active.
                layer.SetActive(false);
                layer.AddComponent<PopupManager>().dailyReward = "Popups/TestDaily";
                layer.SetActive(true);
            });
    }
};

TEST_F(DailyReward, ShowsOncePerCalendarDayOnTheMapOnceTheTimeIsKnown) {
    // Preferences survive a relaunch, so the case with nothing stored has to stay first. The
    // unreadable text counts as never taken, and so shows the reward.
    struct Case {
        const char* stored;  // nullptr: never taken
        const char* scene;
        bool shown;
    } cases[] = {
        {nullptr, "map", true},
        {"0001-01-01 00:00:00", "map", true},
        {"2025-12-31 23:59:00", "map", true},    // two minutes ago, but yesterday
        {"2026-01-01 00:00:30", "map", false},   // earlier today
        {"2025-12-31 23:59:00", "menu", false},  // only on the map
        {"not a date", "map", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.stored ? c.stored : "(none)") << " in " << c.scene);
        Relaunch();
        Scenes();
        // One minute past midnight: a time two minutes back belongs to the previous day, while one
        // thirty seconds back is still today. An elapsed-hours rule would fail the first of these.
        host().clock().Set(engine::DateTime::FromCivil(2026, 1, 1, 0, 1, 0));
        // Stored before the scene loads, so it is in place when the reward is decided.
        if (c.stored) engine().prefs().SetString("DateReward", c.stored);
        engine().LoadSceneNow(c.scene);
        Step();
        EXPECT_EQ(Shown("TestDaily"), nullptr) << "not before the time source has answered";
        // A few more frames let the time source answer. The cases that expect nothing wait just as
        // long, so their silence means something.
        Step(3);
        EXPECT_EQ(Shown("TestDaily") != nullptr, c.shown);
        // Also makes sure that no other popup has opened beside the reward or instead of it.
        EXPECT_EQ(Manager().ShownPopups().size(), c.shown ? 1u : 0u);
    }
}

}  // namespace
