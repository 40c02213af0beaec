#pragma once
// The app-wide profile: coins and lives (counters kept in the preference store), owned boosts, the
// progress store, and the answers "can the player pay" and "can the player play". Made in the first
// scenes; the first one becomes the instance and survives scene loads, a later duplicate removes itself.
//
// Popups, sounds and input are reached through ProfileHooks; the progress store is made through
// IMapProgressManager::Factory, which the map library installs.
#include <memory>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "core/GameSettings.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "profile/GUICounter.h"
#include "profile/IMapProgressManager.h"
#include "profile/LevelReachedEventArgs.h"

namespace tapfall {

class GameManager : public engine::Component {
  public:
    engine::Ref<GUICounter> coins;          // a CoinsCounter; null: the one below this object
    engine::Ref<GUICounter> lives;          // a LifeCounter; null: the one below this object
    std::vector<BoostType> boostTypes;      // pre-level boosts chosen for the next level
    std::vector<BoostType> boostTypesGame;  // in-level boosts armed and waiting for a tap
    float RestLifeTimer = 0;                // seconds until the next life
    int restartedLevel = 0;                 // level to load after a restart; 0 = none
    bool win = false;
    bool openNextLevel = false;
    int totalLevels = 0;  // level records under "Levels"
    bool IsDailyRewardShow = false;
    std::shared_ptr<const GameSettings> gameSettings;

    static constexpr const char* kNotFirstTime = "NotFirstTime";
    static constexpr const char* kOpenLevelTest = "OpenLevelTest";
    static constexpr const char* kCoins = "coins";
    static constexpr const char* kLife = "life";
    static constexpr const char* kDateOfExit = "DateOfExit";
    static constexpr const char* kRestLifeTimer = "RestLifeTimer";

    GameManager() = default;
    GameManager(const GameManager& o);
    ~GameManager() override;

    static GameManager* Instance(engine::Engine& engine);
    static GameManager* Instance();
    // When the app was last left (date-time text); class-wide, so it outlives the manager.
    static std::string& DateOfExit(engine::Engine& engine);

    // The progress store the game uses; made on first use. Null when no maker is installed.
    IMapProgressManager* GetMapProgressManager();

    int GetCoins();
    int GetLife();
    // Pays cost coins; when short, nothing is taken, the coins shop opens and the answer is false.
    bool Purchasing(int cost);
    // Takes lifeCost lives when there are enough. When short: with checkLife the life shop opens and
    // the answer is false; without it nothing is taken and the answer is true.
    bool SpendLife(int lifeCost, bool checkLife);
    // False, with the life shop opened, when no life is left.
    bool CheckLife();
    // Lives at (or above) the cap.
    bool IsLifeFull();
    // Sets the coins (through the coins counter when there is one), never below 0.
    void SetCoins(int v);
    // Sets the lives (through the lives counter when there is one).
    void SetLives(int v);
    // A full refill: the lives counter back to its default, the cap.
    void RestoreLives();
    // Makes `number` the level about to be played and opens the level-start popup.
    void OpenMenuPlay(int number);
    void OnLevelClicked(engine::Component* sender, const LevelReachedEventArgs& e);
    void OnLevelReached();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    template <class V>
    static void Describe(V& v) {
        v("coins", &GameManager::coins);
        v("lives", &GameManager::lives);
        v("totalLevels", &GameManager::totalLevels);
    }
    // Fields a value label may show (ValueFromProperty).
    template <class V>
    static void DescribeProperties(V& v) {
        Describe(v);
        v("RestLifeTimer", &GameManager::RestLifeTimer);
        v("restartedLevel", &GameManager::restartedLevel);
        v("win", &GameManager::win);
        v("openNextLevel", &GameManager::openNextLevel);
        v("IsDailyRewardShow", &GameManager::IsDailyRewardShow);
        v("gameSettings", &GameManager::gameSettings);
    }

  private:
    struct ExitState {
        std::string dateOfExit;
    };
    void FirstTimeSetup();
    int CapOfLife() const { return gameSettings ? gameSettings->CapOfLife : 0; }
    void StoreExit();

    std::unique_ptr<IMapProgressManager> _mapProgressManager;
    bool duplicate_ = false;
    engine::ScopedConnection levelSelected_;
    engine::ScopedConnection levelReached_;
};

}  // namespace tapfall
