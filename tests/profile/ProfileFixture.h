#pragma once
// A launch of the app as far as the profile is concerned: the launch counter, the time source, the
// profile manager with its coins and lives counters, optionally a life countdown label, in scene
// "main". The data folder belongs to the fixture, so Restart can quit the game and start it again on
// the same preferences with the device clock moved on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/GameSettings.h"
#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "profile/CoinsCounter.h"
#include "profile/GameManager.h"
#include "profile/LifeCounter.h"
#include "profile/LifeTimer.h"
#include "profile/ProfileHooks.h"
#include "profile/ServerTime.h"
#include "profile/SessionCounter.h"
#include "support/TempFolder.h"
#include "support/EngineFixture.h"

namespace tapfall::testing {

class ProfileTest : public EngineTest {
  protected:
    ProfileTest() {
        std::filesystem::create_directories(root_ / "data");
        std::filesystem::create_directories(root_ / "resources" / "Settings");
        StartEngine(engine::DateTime::FromCivil(2026, 3, 10, 9, 0, 0));
    }
    ~ProfileTest() override {
        TearDown();  // the engine goes before its folder
    }

    // Designer data of this test, looked up before the game's own resources.
    void WriteResource(const std::string& path, const std::string& json) {
        auto file = root_ / "resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
        engine().resources().ClearCache();
    }
    void UseTimeService(const std::string& endpoint, double timeoutSeconds = 2, int maxBodyBytes = 256,
                        bool allowTestDate = false) {
        WriteResource("Settings/TimeSettings",
                      "{\"endpoint\": \"" + endpoint +
                          "\", \"timeoutSeconds\": " + std::to_string(timeoutSeconds) +
                          ", \"maxBodyBytes\": " + std::to_string(maxBodyBytes) +
                          ", \"allowTestDate\": " + (allowTestDate ? "true" : "false") + "}");
    }

    const GameSettings& Settings() { return *engine().resources().Load<GameSettings>(GameSettings::kPath); }

    // The objects the first scenes hold; `withLifeTimer` adds the countdown label of the map.
    void Launch(bool withLifeTimer = true, const std::string& scene = "main") {
        engine().RegisterScene(scene,
                               [this, withLifeTimer](engine::Engine&) { BuildLaunchScene(withLifeTimer); });
        engine().LoadSceneNow(scene);
    }
    void BuildLaunchScene(bool withLifeTimer) {
        auto& launch = engine().CreateGameObject("Launch");
        launch.AddComponent<SessionCounter>();
        launch.AddComponent<ServerTime>();
        MakeManager();
        if (withLifeTimer) {
            auto& go = engine().CreateGameObject("LifeTimer");
            go.AddComponent<engine::Text>();
            go.AddComponent<LifeTimer>();
        }
    }
    GameManager& MakeManager() {
        auto& go = engine().CreateGameObject("GameManager");
        go.SetActive(false);
        auto& manager = go.AddComponent<GameManager>();
        auto& coinsGo = engine().CreateGameObject("Coins", &go);
        coinsGo.AddComponent<engine::Text>();
        auto& c = coinsGo.AddComponent<CoinsCounter>();
        c.saveName = "coins";
        c.defaultField = "coins";
        auto& livesGo = engine().CreateGameObject("Lives", &go);
        livesGo.AddComponent<engine::Text>();
        auto& l = livesGo.AddComponent<LifeCounter>();
        l.saveName = "life";
        l.defaultField = "CapOfLife";
        go.SetActive(true);
        return manager;
    }

    GameManager& Manager() {
        auto* m = GameManager::Instance(engine());
        EXPECT_NE(m, nullptr);
        return *m;
    }
    ServerTime* Time() { return ServerTime::THIS(engine()); }
    LifeTimer* Countdown() { return engine().FindObjectOfType<LifeTimer>(); }
    std::string CountdownText() {
        auto* t = Countdown();
        return t && t->text ? t->text->text : std::string("<none>");
    }
    // Frames until the time source has its answer, and one more for the parts that wait for it.
    void WaitForTime() {
        ASSERT_TRUE(RunUntil([this] { return Time() && Time()->dateReceived; }, 5));
        Step();
    }

    // The app quits, stays closed for secondsAway, and starts again on the same preferences.
    void Restart(double secondsAway) {
        engine().ApplicationQuit();
        StartEngine(host().clock().Now().AddSeconds(secondsAway));
    }

    // Steps frames until the condition holds or realSeconds of wall time pass (worker threads run in
    // real time while the virtual clock runs as fast as the frames are stepped).
    bool StepUntilReal(const std::function<bool()>& condition, double realSeconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Popups the profile asked for, in order.
    std::vector<std::string> popups;
    std::vector<std::string> sounds;

  private:
    void StartEngine(engine::DateTime start) {
        engine::HeadlessOptions o;
        o.dataFolder = root_ / "data";
        o.start = start;
        o.resourceRoots = GameResourceRoots();
        o.resourceRoots.insert(o.resourceRoots.begin(), root_ / "resources");
        Reset(std::move(o));
        auto& hooks = ProfileHooks::Of(engine());
        hooks.showPopup = [this](const std::string& name) { popups.push_back(name); };
        hooks.playSound = [this](const std::string& name) { sounds.push_back(name); };
    }
    TempFolder root_{"tapfall-profile"};
};

}  // namespace tapfall::testing
