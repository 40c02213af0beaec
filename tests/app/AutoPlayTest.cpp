// The automatic run behind the screenshots: from the level-start popup to the win popup, hands off.
#include <gtest/gtest.h>

#include "app/AutoPlay.h"
#include "app/Scenes.h"
#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "level/LevelManager.h"
#include "support/EngineFixture.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"

using namespace tapfall;

namespace {
class AutoPlayRun : public tapfall::testing::EngineTest {};

// Also false while there is no PopupManager, so it can be polled at any moment of a scene's life.
bool Shown(engine::Engine& e, const std::string& name) {
    PopupManager* m = PopupManager::Instance(e);
    return m && m->FindShown(name);
}
}  // namespace

TEST_F(AutoPlayRun, PlaysTheFirstLevelFromItsStartPopupToTheWinAndThenQuits) {
    RegisterScenes(engine());
    // Stored before the scene loads, so that the level to open is already known when the scene
    // starts.
    engine().prefs().SetInt("OpenLevelTest", 1);
    engine().LoadSceneNow("game");
    AutoPlay& pilot = AutoPlay::Start(engine(), AutoPlayStop::Win);
    // The pilot is watched through a Ref, which is tested again before its use after the long run.
    engine::Ref<AutoPlay> ref(&pilot);

    ASSERT_TRUE(RunUntil([&] { return Shown(engine(), "MenuPlay"); }, 3))
        << "the level starts with its popup";
    ASSERT_TRUE(
        RunUntil([&] { return LevelManager::Instance(engine())->gameState() == GameState::Playing; }, 5))
        << "the pilot answers the level-start popup";
    // Shows that the quit awaited below comes from the play itself and was not already requested.
    EXPECT_FALSE(engine().QuitRequested());
    ASSERT_TRUE(RunUntil([&] { return engine().QuitRequested(); }, 400))
        << "the automatic player wins level 1";
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->stopSeen());
    EXPECT_TRUE(Shown(engine(), "MenuComplete")) << "the quit comes while the win popup is up";
}

// The words are ordered so that each must change s: it goes from Win to Never, then Combo, then
// Win again. A parser that returned true without writing would fail.
TEST(AutoPlay, ReadsTheMomentsItStopsAt) {
    AutoPlayStop s = AutoPlayStop::Win;
    for (auto [word, want] : {std::pair{"never", AutoPlayStop::Never},
                              {"combo", AutoPlayStop::Combo},
                              {"win", AutoPlayStop::Win}}) {
        ASSERT_TRUE(AutoPlay::ParseStop(word, s)) << word;
        EXPECT_EQ(s, want) << word;
    }
    // Matching is case-sensitive, and an empty word is refused too.
    EXPECT_FALSE(AutoPlay::ParseStop("Combo", s));
    EXPECT_FALSE(AutoPlay::ParseStop("", s));
}
