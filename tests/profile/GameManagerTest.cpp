/*
 * Covers the profile manager over its life: first and later launches, spending, pause and quit,
 * level choices and building from a template. The manager works through its coin and life counters
 * when it has them and through the preferences otherwise, and popups and sounds are collected in
 * lists that the tests compare. `Launch` starts the game and `Restart` begins another one on the
 * same stored values. Preferences that decide the starting state are therefore written before the
 * manager is made.
 */
#include "engine/ComponentRegistry.h"
#include "engine/ObjectTemplate.h"
#include "profile/GUICounterReceiver.h"
#include "profile/LevelEvents.h"
#include "profile/ProfileComponents.h"
#include "profile/ProfileFixture.h"

using namespace tapfall;
using namespace tapfall::testing;

namespace {

class Profile : public ProfileTest {
  protected:
    // The boost settings are written before a test launches the game, so the manager finds them
    // when it starts.
    Profile() {
        WriteResource("Settings/BoostSettings", R"({"boosts": [
            {"name": "Rocket", "boostType": 0, "cost": 100, "purchasingAmount": 3, "startCount": 2},
            {"name": "Hammer", "boostType": 3, "cost": 150, "purchasingAmount": 3, "startCount": 1},
            {"name": "Random", "boostType": 6, "cost": 90, "purchasingAmount": 3}]})");
    }
    // Returns -1 for a missing key, which keeps it apart from a stored 0.
    int Stored(const char* key) { return engine().prefs().GetInt(key, -1); }
};

TEST_F(Profile, FirstLaunchStartsFromTheSettingsAndTheBoostStartCounts) {
    Launch();
    auto& m = Manager();
    EXPECT_EQ(m.GetCoins(), Settings().coins);
    EXPECT_EQ(m.GetLife(), Settings().CapOfLife);
    EXPECT_TRUE(m.IsLifeFull());
    EXPECT_EQ(Stored("Rocket"), 2);
    EXPECT_EQ(Stored("Hammer"), 1);
    // This boost has no `startCount` in the settings; it is stored as 0 and not left out.
    EXPECT_EQ(Stored("Random"), 0);
    EXPECT_EQ(Stored("NotFirstTime"), 1);
    EXPECT_EQ(Stored("SessionCounter"), 1);
    EXPECT_EQ(Stored("OpenLevelTest"), 0);
    EXPECT_EQ(m.totalLevels, int(engine().resources().List("Levels").size()));
    // Guards the comparison above, which would also hold if both sides were 0.
    EXPECT_GT(m.totalLevels, 0);
    ASSERT_NE(m.gameSettings, nullptr);
}

TEST_F(Profile, LaterLaunchesAndASecondManagerKeepTheBalanceAndTheBoosts) {
    Launch();
    // Moves coins and lives off their starting values, so a manager that started over would be
    // noticed.
    Manager().Purchasing(30);
    Manager().SpendLife(1, true);
    // Differs from the start count of 2, so a second gift would be seen.
    engine().prefs().SetInt("Rocket", 7);
    int coins = Manager().GetCoins();

    // Back in "main" during the first launch: the scene makes a second manager, which removes itself.
    engine::Ref<GameManager> first = &Manager();
    engine().LoadSceneNow("main");
    // Gives the second manager a frame in which to be gone before the managers are counted.
    Step();
    EXPECT_EQ(GameManager::Instance(engine()), first.Get());
    EXPECT_EQ(engine().FindObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(Manager().GetCoins(), coins);
    EXPECT_EQ(Manager().GetLife(), Settings().CapOfLife - 1);
    EXPECT_EQ(Stored("Rocket"), 7);

    // The next launch continues from the stored values; the launch count alone keeps the start counts
    // from being given again.
    engine().prefs().DeleteKey("NotFirstTime");
    // The first-launch mark is gone but the launch count is still stored and rises to 2, so Rocket
    // stays at 7.
    Restart(10);
    Launch();
    EXPECT_EQ(Stored("SessionCounter"), 2);
    EXPECT_EQ(Manager().GetCoins(), coins);
    EXPECT_EQ(Manager().GetLife(), Settings().CapOfLife - 1);
    EXPECT_EQ(Stored("Rocket"), 7);
}

TEST_F(Profile, PurchasingPaysExactlyTheBalanceAndOpensTheShopWhenShort) {
    Launch();
    struct Case {
        int balance, cost;
        bool paid;
        int left;
        std::vector<std::string> popups;
    };
    // Paying 40 out of 40 leaves 0, and one coin short opens the shop and takes nothing. A cost of
    // 0 counts as paid. A cost of -5 is refused without a popup, as subtracting it would raise 10
    // to 15.
    for (const Case& k : {Case{40, 40, true, 0, {}}, Case{39, 40, false, 39, {"coins_shop"}},
                          Case{10, 0, true, 10, {}}, Case{10, -5, false, 10, {}}}) {
        SCOPED_TRACE(::testing::Message() << "balance " << k.balance << " cost " << k.cost);
        // The list grows over the whole test, so each case starts it empty.
        popups.clear();
        Manager().coins->SetValue(k.balance);
        EXPECT_EQ(Manager().Purchasing(k.cost), k.paid);
        EXPECT_EQ(Manager().GetCoins(), k.left);
        // The counter and the preferences must agree after a refusal as well as after a payment.
        EXPECT_EQ(Stored("coins"), k.left);
        EXPECT_EQ(popups, k.popups);
    }
}

TEST_F(Profile, SpendLifeChecksOnlyWhenAsked) {
    Launch();
    struct Case {
        int lives, cost;
        bool check, answer;
        int left;
        std::vector<std::string> popups;
    };
    // Unchecked, a cost the lives cannot cover is still answered with true and takes nothing: 2
    // lives at cost 3 stay 2. Checked, 0 lives are refused and open the shop, while 1 life at cost
    // 1 is spent down to 0. A negative cost is refused without a popup, so lives cannot be gained
    // this way.
    for (const Case& k : {Case{0, 1, false, true, 0, {}}, Case{0, 1, true, false, 0, {"life_shop"}},
                          Case{3, 1, true, true, 2, {}}, Case{1, 1, true, true, 0, {}},
                          Case{2, 3, false, true, 2, {}}, Case{2, -1, true, false, 2, {}}}) {
        SCOPED_TRACE(::testing::Message()
                     << "lives " << k.lives << " cost " << k.cost << " check " << k.check);
        popups.clear();
        Manager().lives->SetValue(k.lives);
        EXPECT_EQ(Manager().SpendLife(k.cost, k.check), k.answer);
        EXPECT_EQ(Manager().GetLife(), k.left);
        EXPECT_EQ(popups, k.popups);
    }
    popups.clear();
    Manager().lives->SetValue(0);
    EXPECT_FALSE(Manager().CheckLife());
    Manager().lives->SetValue(1);
    EXPECT_TRUE(Manager().CheckLife());
    // One popup for two calls: the check with 0 lives opens the shop and the one with 1 life does
    // not.
    EXPECT_EQ(popups, (std::vector<std::string>{"life_shop"}));
}

TEST_F(Profile, WithoutCountersTheStoredValuesServe) {
    engine().prefs().SetInt("coins", 12);
    engine().prefs().SetInt("life", 2);
    auto& go = engine().CreateGameObject("GameManager");
    // Made by hand without counters, so reads and payments go straight to the stored numbers.
    auto& m = go.AddComponent<GameManager>();
    EXPECT_EQ(m.GetCoins(), 12);
    EXPECT_TRUE(m.Purchasing(5));
    EXPECT_EQ(Stored("coins"), 7);
    EXPECT_TRUE(m.SpendLife(1, true));
    EXPECT_EQ(m.GetLife(), 1);
    // Two above the cap, which shows that fullness is not a test for equality.
    m.SetLives(m.gameSettings->CapOfLife + 2);
    EXPECT_TRUE(m.IsLifeFull()) << "lives above the cap are full too";
}

TEST_F(Profile, PauseAndQuitStoreTheExitTimeAndARunningCountdown) {
    // Starts without waiting for the time source, so the first pause comes while the time is still
    // unknown.
    Launch(false);
    engine().prefs().SetFloat("RestLifeTimer", 50);
    engine().prefs().SetString("DateOfExit", "2026-03-09 20:00:00");
    // Before the time is known the stored exit time is the only right one: it is kept.
    engine().ApplicationPause(true);
    EXPECT_EQ(engine().prefs().GetString("DateOfExit"), "2026-03-09 20:00:00");
    engine().ApplicationPause(false);

    WaitForTime();
    // Zero means that no countdown is running. The 50 stored earlier must survive the pause.
    Manager().RestLifeTimer = 0;
    engine().ApplicationPause(true);
    EXPECT_FLOAT_EQ(engine().prefs().GetFloat("RestLifeTimer"), 50) << "a stopped countdown is not stored";
    EXPECT_EQ(engine().prefs().GetString("DateOfExit"), Time()->NowText());
    // Pausing also writes the values to disk, since the game may not get another chance.
    EXPECT_FALSE(engine().prefs().IsDirty());
    engine().ApplicationPause(false);

    Manager().RestLifeTimer = 12.5f;
    // Moves the time on from the last pause, so the exit time stored then would no longer match.
    host().clock().Advance(3);
    engine().ApplicationQuit();
    EXPECT_FLOAT_EQ(engine().prefs().GetFloat("RestLifeTimer"), 12.5f);
    EXPECT_EQ(engine().prefs().GetString("DateOfExit"), Time()->NowText());
}

TEST_F(Profile, ExitTimeStartsFromTheStoreOrTheTimeSource) {
    engine().prefs().SetString("DateOfExit", "2026-03-09 20:00:00");
    // A negative rest cannot be counted down, so the manager starts from 0.
    engine().prefs().SetFloat("RestLifeTimer", -3);  // damaged
    Launch(false);
    EXPECT_EQ(GameManager::DateOfExit(engine()), "2026-03-09 20:00:00");
    EXPECT_EQ(Manager().RestLifeTimer, 0);

    // Unset: the time source's time, which is the zero time until its first answer.
    engine().prefs().SetString("DateOfExit", engine::DateTime::ZeroText());
    // The exit time is taken up when the game starts, so the changed value needs a new start.
    Restart(1);
    Launch(false);
    EXPECT_EQ(GameManager::DateOfExit(engine()), engine::DateTime::ZeroText());
}

TEST_F(Profile, ALevelChoiceOutsideTheGridIsIgnoredOverTheInterfaceOrAPopup) {
    Launch();
    bool overInterface = false, popupOpen = false;
    auto& hooks = ProfileHooks::Of(engine());
    // Both hooks read the local flags by reference, so each case can change the answers without
    // installing them again.
    hooks.isPointerOverInterface = [&] { return overInterface; };
    hooks.isAnyPopupOpen = [&] { return popupOpen; };
    auto& selected = LevelEvents::Of(engine()).LevelSelected;
    struct Case {
        const char* scene;
        bool overInterface, popupOpen, opens;
    };
    // In the map a pointer over the interface blocks the choice, while in the grid it does not. An
    // open popup blocks it in the grid too.
    for (Case k : {Case{"map", false, false, true}, Case{"map", true, false, false},
                   Case{"grid", true, false, true}, Case{"grid", false, true, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << k.scene << " over " << k.overInterface << " popup " << k.popupOpen);
        // An empty scene is enough, because the manager's answer depends on the scene's name.
        engine().RegisterScene(k.scene, [](engine::Engine&) {});
        // The manager is the listener, so it has to outlive each of these scene changes.
        engine().LoadSceneNow(k.scene);
        overInterface = k.overInterface;
        popupOpen = k.popupOpen;
        popups.clear();
        // Sounds are not cleared between cases, so each case counts the difference and the total
        // is checked after the loop.
        size_t soundsBefore = sounds.size();
        selected.Invoke(nullptr, LevelReachedEventArgs{4});
        EXPECT_EQ(popups, k.opens ? std::vector<std::string>{"play1"} : std::vector<std::string>{});
        EXPECT_EQ(sounds.size() - soundsBefore, k.opens ? 1u : 0u);
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"click", "click"}));

    // Disabled, the manager no longer listens.
    Manager().SetEnabled(false);
    // The last case left the grid scene with the pointer off the interface. With the popup closed
    // too, the disabled manager is the one thing that keeps the choice from opening.
    popupOpen = false;
    popups.clear();
    selected.Invoke(nullptr, LevelReachedEventArgs{4});
    EXPECT_TRUE(popups.empty());
}

TEST_F(Profile, TemplatesBuildTheManagerWithItsCounters) {
    // The template names its components by type, so they must be registered before it is
    // instantiated.
    RegisterProfileComponents(engine().registry());
    // A third session with coins stored: the counter has to show 55 and not the default from the
    // settings.
    engine().prefs().SetInt("SessionCounter", 3);
    engine().prefs().SetInt("coins", 55);
    // The manager's `coins` and `lives` are given as names of child objects, which the builder has
    // to turn into references to their counters. The `Countdown` child gathers further component
    // types, so the test also fails if one of them cannot be built from its description.
    engine::ObjectTemplate tmpl("Prefabs/GameManager", engine::Json::parse(R"({
        "name": "GameManager",
        "components": [{"type": "GameManager", "coins": "Coins", "lives": "Lives"}],
        "children": [
            {"name": "Coins", "components": [{"type": "Text"},
                {"type": "CoinsCounter", "saveName": "coins", "defaultField": "coins", "guiObject": "Coins"}]},
            {"name": "Lives", "components": [{"type": "LifeCounter", "saveName": "life", "defaultField": "CapOfLife"}]},
            {"name": "Label", "components": [{"type": "Text"}, {"type": "GUICounterReceiver", "nameGUICounter": "CoinsCounter"}]},
            {"name": "Countdown", "components": [{"type": "Text"}, {"type": "LifeTimer"}, {"type": "Timer"},
                {"type": "LifePanelActivator"}, {"type": "ServerTime", "TestDate": ""}, {"type": "SessionCounter"},
                {"type": "TestDate", "date": ""}, {"type": "ValueFromPrefs", "playerPrefKey": "coins", "extraText": ""},
                {"type": "ValueFromSettings", "settingsField": "coins", "extraText": ""},
                {"type": "ScoreCounter"}, {"type": "GUICounter"}]}]})"));
    auto& root = tmpl.Instantiate(engine());
    auto* m = root.GetComponent<GameManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetCoins(), 55);
    // The manager's field holds the derived counter, although the template gave just the object's
    // name.
    EXPECT_EQ(m->coins->KindName(), "CoinsCounter");
    EXPECT_EQ(m->lives->saveName, "life");
    EXPECT_EQ(m->coins->guiObject->text, "55");
    auto* label = engine().Find("Label")->GetComponent<engine::Text>();
    // The receiver sits on a sibling object and finds the counter by its kind, without a reference
    // in the template.
    EXPECT_EQ(label->text, "55");
    m->Purchasing(5);
    // The payment travels from the manager through the counter to the receiver: 55 - 5 = 50.
    EXPECT_EQ(label->text, "50");
}

}  // namespace
