/*
 * Follows a level choice from the map screen to the profile manager and the progress store. Events
 * raised through `Levels` carry their sender and a level number; the manager answers a choice by
 * writing the current level, opening the start popup and playing a click. The progress store comes
 * from a factory in the engine's globals, and a manager without one logs that and still opens the
 * popup.
 */
#include "map/Levels.h"
#include "map/MapComponents.h"
#include "map/MapProgressManager.h"
#include "profile/ProfileFixture.h"

using namespace tapfall;
using namespace tapfall::testing;

namespace {

class LevelChoice : public ProfileTest {
  protected:
    LevelChoice() { InstallMapServices(engine()); }
    Levels& MakeScreen() { return engine().CreateGameObject("Map").AddComponent<Levels>(); }
};

TEST_F(LevelChoice, EventsCarryTheScreenAndTheLevelNumber) {
    auto& screen = MakeScreen();
    std::vector<std::pair<engine::Component*, int>> selected, reached;
    Levels::LevelSelected(engine()).Subscribe(
        [&](engine::Component* s, const LevelReachedEventArgs& e) { selected.emplace_back(s, e.Number); });
    Levels::LevelReached(engine()).Subscribe(
        [&](engine::Component* s, const LevelReachedEventArgs& e) { reached.emplace_back(s, e.Number); });
    Levels::LevelSelected_(screen, 4);
    Levels::LevelReached_(screen, 5);
    // One entry in each list also shows that the two events do not reach each other's subscribers.
    EXPECT_EQ(selected, (std::vector<std::pair<engine::Component*, int>>{{&screen, 4}}));
    EXPECT_EQ(reached, (std::vector<std::pair<engine::Component*, int>>{{&screen, 5}}));
}

TEST_F(LevelChoice, AChosenLevelBecomesTheCurrentLevelAndOpensTheStartPopup) {
    Launch();
    auto* store = Manager().GetMapProgressManager();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->CurrentLevel(), 1);
    // Raised first, so that the false below shows the choice lowering it.
    Manager().openNextLevel = true;
    Levels::LevelSelected_(MakeScreen(), 3);
    EXPECT_EQ(store->CurrentLevel(), 3);
    EXPECT_FALSE(Manager().openNextLevel);
    EXPECT_EQ(popups, (std::vector<std::string>{"play1"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"click"}));

    // The walk's end asks the store for its last level.
    store->SaveLevelStarsCount(1, 3);
    // Levels 1 and 2 now have stars, so the scan stops at 3 and leaves that number in
    // `tempsaveCounter`.
    store->SaveLevelStarsCount(2, 1);
    LevelEvents::Of(engine()).OnLevelReached.Invoke();
    // The cast is unchecked and relies on the installed store being a `MapProgressManager`.
    EXPECT_EQ(static_cast<MapProgressManager*>(store)->tempsaveCounter, 3);
}

TEST_F(LevelChoice, WithoutAnInstalledStoreTheManagerSaysSo) {
    engine().Globals<IMapProgressManager::Factory>().make = nullptr;
    Launch();
    EXPECT_EQ(Manager().GetMapProgressManager(), nullptr);
    Manager().OpenMenuPlay(2);
    EXPECT_TRUE(engine().log().Contains("no map progress store is installed"));
    EXPECT_EQ(popups, (std::vector<std::string>{"play1"}));
}

}  // namespace
