/*
 * Keeps the player's coins, lives, first-launch boosts and exit time across scenes, and decides
 * whether a purchase or a level may go ahead. Awake claims the single instance; a manager that
 * loses the claim marks itself duplicate, so it neither subscribes to events nor releases the
 * instance. Balances go through the counters when present and through the preference store
 * otherwise. A chosen level arrives as an event, becomes the current level in the progress store
 * and opens the play popup. Pausing or quitting writes the refill timer and exit time that Awake
 * reads.
 */
#include "profile/GameManager.h"

#include <array>
#include <cmath>

#include "engine/DateTime.h"
#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "profile/CoinsCounter.h"
#include "profile/LevelEvents.h"
#include "profile/LifeCounter.h"
#include "profile/ProfileHooks.h"
#include "profile/ServerTime.h"
#include "profile/SessionCounter.h"

namespace tapfall {

namespace {
constexpr const char* kBoostSettings = "Settings/BoostSettings";
// Preference keys indexed by the boostType number in the settings, so the order matters: type 3
// stores its count under "Hammer".
constexpr std::array<const char*, 7> kBoostKeys{"Rocket",  "Bomb", "Pinwheel", "Hammer",
                                                "Torpedo", "Pot",  "Random"};

bool IsUnsetDate(const std::string& text) {
    return text.empty() || text == engine::DateTime::ZeroText();
}
}  // namespace

// Copies only the fields that Describe lists. The duplicate flag, subscriptions and progress store
// start fresh, so a copy has to claim the instance and subscribe for itself.
GameManager::GameManager(const GameManager& o)
    : Component(o), coins(o.coins), lives(o.lives), totalLevels(o.totalLevels) {}

GameManager::~GameManager() = default;

GameManager* GameManager::Instance(engine::Engine& engine) {
    return engine.GetInstance<GameManager>();
}

// For callers without an engine at hand; null when no engine is current or it holds no instance.
GameManager* GameManager::Instance() {
    auto* engine = engine::Engine::CurrentOrNull();
    return engine ? Instance(*engine) : nullptr;
}

std::string& GameManager::DateOfExit(engine::Engine& engine) {
    return engine.Globals<ExitState>().dateOfExit;
}

void GameManager::Awake() {
    auto& engine = GetEngine();
    ProfileHooks::Of(engine).SetTargetFrameRate(60);
    if (!engine.ClaimInstance(*this)) {
        // Set before leaving, because OnEnable, OnDestroy and GetMapProgressManager check it to
        // keep this object away from what the first manager owns.
        duplicate_ = true;
        engine.Destroy(gameObject());
        return;
    }
    engine.DontDestroyOnLoad(gameObject());
    if (!coins) coins = gameObject().GetComponentInChildren<CoinsCounter>(true);
    if (!lives) lives = gameObject().GetComponentInChildren<LifeCounter>(true);

    auto& prefs = engine.prefs();
    if (prefs.GetInt(SessionCounter::kKey, 0) < 2 && engine.ActiveSceneName() == "main") FirstTimeSetup();

    std::string& exit = DateOfExit(engine);
    exit = prefs.GetString(kDateOfExit, "");
    float rest = prefs.GetFloat(kRestLifeTimer, 0.f);
    RestLifeTimer =
        std::isfinite(rest) && rest > 0 ? rest : 0.f;  // a damaged value must not stall the refill
    if (IsUnsetDate(exit)) {
        if (auto* time = ServerTime::THIS(engine))
            exit = time->NowText();
        else
            engine.log().Warning("GameManager: there is no time source yet; the exit time stays unset");
    }
    // A count set in the template wins; only 0 is replaced by the number of records found.
    if (totalLevels == 0) totalLevels = int(engine.resources().List("Levels").size());
    if (engine.ActiveSceneName() == "main") {
        prefs.SetInt(kOpenLevelTest, 0);
        prefs.Save();
    }
    gameSettings = engine.resources().TryLoad<GameSettings>(GameSettings::kPath);
}

void GameManager::FirstTimeSetup() {
    auto& engine = GetEngine();
    auto& prefs = engine.prefs();
    // Start counts are a gift of the first launch: a manager made again in that launch must not refill them.
    if (prefs.HasKey(kNotFirstTime)) return;
    if (engine.resources().Exists(kBoostSettings)) {
        try {
            const engine::Json& j = engine.resources().LoadJson(kBoostSettings);
            engine::JsonReader root(j, kBoostSettings);
            engine::JsonReader list = root["boosts"];
            for (size_t i = 0; i < list.Size(); ++i) {
                engine::JsonReader entry = list.At(i);
                int type = entry["boostType"].As<int>();
                int startCount = 0;
                entry.Optional("startCount", startCount);
                // Guards the index below: only 0 to 6 name a key.
                if (type < 0 || type >= int(kBoostKeys.size())) entry.Fail("boostType is not a boost");
                prefs.SetInt(kBoostKeys[size_t(type)], startCount);
            }
        } catch (const engine::DataError& e) {
            // Counts written before the bad entry stay, and the flag below is still set, so a
            // later launch does not hand them out again.
            engine.log().Errorf("Boost start counts not given: {}", e.what());
        }
    } else {
        engine.log().Warningf("Boost start counts not given: '{}' not found", kBoostSettings);
    }
    prefs.SetInt(kNotFirstTime, 1);
    prefs.Save();
}

void GameManager::OnEnable() {
    if (duplicate_) return;
    auto& events = LevelEvents::Of(GetEngine());
    levelSelected_ = events.LevelSelected.Subscribe(
        [this](engine::Component* sender, const LevelReachedEventArgs& e) { OnLevelClicked(sender, e); });
    levelReached_ = events.OnLevelReached.Subscribe([this] { OnLevelReached(); });
}

void GameManager::OnDisable() {
    levelSelected_.Disconnect();
    levelReached_.Disconnect();
}

void GameManager::OnDestroy() {
    // Only the manager that claimed the instance gives it up; a duplicate going away leaves the
    // first one registered.
    if (!duplicate_) GetEngine().ReleaseInstance(*this);
}

IMapProgressManager* GameManager::GetMapProgressManager() {
    // Made on the first request rather than in Awake. Without a maker the pointer stays null, so
    // each call logs again and callers must check the result.
    if (!_mapProgressManager && !duplicate_) {
        auto& engine = GetEngine();
        auto& factory = engine.Globals<IMapProgressManager::Factory>();
        if (factory.make)
            _mapProgressManager = factory.make(engine);
        else
            engine.log().Error("GameManager: no map progress store is installed");
    }
    return _mapProgressManager.get();
}

// The live counter is preferred, since its value is what the labels show; the stored number serves
// when there is none.
int GameManager::GetCoins() {
    if (auto* c = coins.Get()) return c->GetValue();
    return GetEngine().prefs().GetInt(kCoins, 0);
}

int GameManager::GetLife() {
    if (auto* c = lives.Get()) return c->GetValue();
    return GetEngine().prefs().GetInt(kLife, 0);
}

void GameManager::SetCoins(int v) {
    // The counter clamps, saves and updates its labels itself, so the direct write below is only
    // for the case without one.
    if (auto* c = coins.Get()) return c->SetValue(v);
    auto& prefs = GetEngine().prefs();
    prefs.SetInt(kCoins, std::max(v, 0));
    prefs.Save();
}

void GameManager::SetLives(int v) {
    if (auto* c = lives.Get()) return c->SetValue(v);
    auto& prefs = GetEngine().prefs();
    prefs.SetInt(kLife, std::max(v, 0));
    prefs.Save();
}

// The counter takes its own configured default, while the fallback uses the settings' cap, which
// is 0 when no settings are loaded.
void GameManager::RestoreLives() {
    if (auto* c = lives.Get())
        c->RestoreDefault();
    else
        SetLives(CapOfLife());
}

bool GameManager::Purchasing(int cost) {
    auto& engine = GetEngine();
    if (cost < 0) {
        // A negative price would hand out coins.
        engine.log().Errorf("Purchasing refused: negative price {}", cost);
        return false;
    }
    int balance = GetCoins();
    if (balance < cost) {
        ProfileHooks::Of(engine).ShowPopup(engine, "coins_shop");
        return false;
    }
    // Reached only with enough coins: a balance of 100 and a cost of 30 leaves 70, and an exact
    // match leaves 0.
    SetCoins(balance - cost);
    return true;
}

bool GameManager::SpendLife(int lifeCost, bool checkLife) {
    auto& engine = GetEngine();
    if (lifeCost < 0) {
        engine.log().Errorf("SpendLife refused: negative cost {}", lifeCost);
        return false;
    }
    int have = GetLife();
    if (have >= lifeCost) {
        SetLives(have - lifeCost);
        return true;
    }
    // With 0 lives, a cost of 1 and checkLife off, the caller gets true and the count stays 0.
    if (!checkLife) return true;
    ProfileHooks::Of(engine).ShowPopup(engine, "life_shop");
    return false;
}

bool GameManager::CheckLife() {
    if (GetLife() >= 1) return true;
    auto& engine = GetEngine();
    ProfileHooks::Of(engine).ShowPopup(engine, "life_shop");
    return false;
}

// Above the cap counts as full too, so extra lives never show the refill offer.
bool GameManager::IsLifeFull() {
    // With no settings loaded the cap is 0, so a count of 0 is already full.
    return GetLife() >= CapOfLife();
}

void GameManager::OpenMenuPlay(int number) {
    auto& engine = GetEngine();
    // The level is recorded before the popup opens, so whatever the popup reads is the new choice.
    if (auto* store = GetMapProgressManager()) store->SetCurrentLevel(number);
    openNextLevel = false;
    ProfileHooks::Of(engine).ShowPopup(engine, "play1");
}

void GameManager::OnLevelClicked(engine::Component*, const LevelReachedEventArgs& e) {
    auto& engine = GetEngine();
    auto& hooks = ProfileHooks::Of(engine);
    // A click that lands on interface elements is dropped, except in the "grid" scene, where it
    // still selects the level.
    if (hooks.IsPointerOverInterface() && engine.ActiveSceneName() != "grid") return;
    if (hooks.IsAnyPopupOpen()) return;
    hooks.PlaySound("click");
    OpenMenuPlay(e.Number);
}

void GameManager::OnLevelReached() {
    if (auto* store = GetMapProgressManager()) store->GetLastLevel();
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) StoreExit();
}

void GameManager::OnApplicationQuit() {
    StoreExit();
}

void GameManager::StoreExit() {
    auto& engine = GetEngine();
    auto& prefs = engine.prefs();
    if (RestLifeTimer > 0) prefs.SetFloat(kRestLifeTimer, RestLifeTimer);
    // Before the time is known there is no exit time to give; the stored one from the last exit still
    // measures this absence correctly (nothing was refilled in between).
    auto* time = ServerTime::THIS(engine);
    // Until the date has been received, the key keeps its earlier value.
    if (time && time->dateReceived) prefs.SetString(kDateOfExit, time->NowText());
    prefs.Save();
}

}  // namespace tapfall
