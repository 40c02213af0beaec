#pragma once
// A headless level scene for the level tests: the game's scene "game" (BuildLevelScene) with the
// scene's real object pool, the game's data, and the levels and bonus templates of tests/data/level.
// The popups, the profile and the bonuses that higher libraries provide are small recorders here, so
// a test drives the states the popups would drive and reads what the level asked of them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/BoardComponents.h"
#include "board/Field.h"
#include "board/IBonus.h"
#include "board/Item.h"
#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputSystem.h"
#include "engine/PreferenceStore.h"
#include "level/ILevelPopups.h"
#include "level/ILevelProfile.h"
#include "level/LevelComponents.h"
#include "level/LevelManager.h"
#include "level/LevelScene.h"
#include "level/TargetObject.h"
#include "support/EngineFixture.h"
#include "ui/UiComponents.h"
#if TAPFALL_LEVEL_TESTS_HAVE_ITEMS
#include "items/BonusComponents.h"
#include "items/ObstacleComponents.h"
#endif

namespace tapfall::testing {

// A bonus that goes off after `duration` seconds and then reports; it stays on the board, as a bonus
// whose destruction the tap handling finishes.
class TestBonus : public engine::Component, public IBonus {
public:
    BonusItemTypes kind = BonusItemTypes::Rocket;
    float duration = 0.4f;
    bool activated = false;
    int activations = 0;
    bool lastByTouch = false;

    template <class V>
    static void Describe(V& v) {
        v("kind", &TestBonus::kind);
        v("duration", &TestBonus::duration);
    }

    BonusItemTypes BonusType() const override { return kind; }
    bool IsActivated() const override { return activated; }
    void ActivateBonus(bool byTouch, std::function<void()> callback) override {
        activated = true;
        ++activations;
        lastByTouch = byTouch;
        // A bonus counts every tap on it as a move of its own (moves left stay).
        if (byTouch)
            if (auto* m = LevelManager::Instance(GetEngine())) m->SetMoveCounter(m->moveCounter() + 1);
        StartSequence(Finish(std::move(callback)));
    }
    void OnEnable() override {
        activated = false;
        activations = 0;
    }

private:
    engine::Task Finish(std::function<void()> callback) {
        co_await engine::Wait(duration);
        if (callback) callback();
    }
};

// Records what the level shows and runs the hide callbacks when a test hides a popup.
class TestPopups : public engine::Component, public ILevelPopups {
public:
    std::vector<std::string> shown;
    std::map<std::string, std::vector<std::function<void()>>> onHidden;

    void Awake() override { ILevelPopups::Register(*this, *this); }
    void OnDestroy() override { ILevelPopups::Unregister(*this); }
    void Show(const std::string& slot) override { shown.push_back(slot); }
    void OnHidden(const std::string& slot, std::function<void()> fn) override { onHidden[slot].push_back(std::move(fn)); }
    int Count(const std::string& slot) const { return int(std::count(shown.begin(), shown.end(), slot)); }
    void Hide(const std::string& slot) {
        auto fns = std::move(onHidden[slot]);
        onHidden.erase(slot);
        for (auto& f : fns) f();
    }
};

// A profile with lives, boosts and a store of results in fields.
class TestProfile : public engine::Component, public ILevelProfile {
public:
    bool lifeAvailable = true;
    int restarted = 0;
    std::vector<BoostType> boosts, boostsGame;
    bool win = false;
    int current = 1;
    struct Result {
        int level, stars, score;
    };
    std::vector<Result> results;

    void Awake() override { ILevelProfile::Register(*this, *this); }
    void OnDestroy() override { ILevelProfile::Unregister(*this); }
    bool CheckLife() override { return lifeAvailable; }
    int restartedLevel() const override { return restarted; }
    void SetRestartedLevel(int level) override { restarted = level; }
    std::vector<BoostType>& boostTypes() override { return boosts; }
    std::vector<BoostType>& boostTypesGame() override { return boostsGame; }
    void SetWin(bool w) override { win = w; }
    int CurrentLevel() override { return current; }
    void SetCurrentLevel(int level) override { current = level; }
    void StoreLevelResult(int level, int stars, int score) override { results.push_back({level, stars, score}); }
};

class LevelTest : public EngineTest {
protected:
    LevelTest() { Restart(); }

    // A new engine with the level test data before the game's, and the kinds of every library here.
    void Restart(uint64_t seed = 1) {
        std::vector<std::filesystem::path> roots{TestData("level")};
        for (auto& r : GameResourceRoots()) roots.push_back(r);
        Reset({.seed = seed, .resourceRoots = roots});
        auto& reg = engine().registry();
        RegisterBoardComponents(reg);
        RegisterLevelComponents(reg);
        RegisterUiComponents(reg);
#if TAPFALL_LEVEL_TESTS_HAVE_ITEMS
        RegisterBonusComponents(reg);
        RegisterObstacleComponents(reg);
#endif
        reg.Register<TestBonus>("TestBonus");
        popups_ = nullptr;
        profile_ = nullptr;
    }

    // The level scene on level n (as the program's --level does), with the recorders when asked.
    LevelManager& Open(int n, bool withPopups = true, bool withProfile = true) {
        auto& e = engine();
        if (withPopups || withProfile) {
            engine::GameObject& services = e.CreateGameObject("Services");
            e.DontDestroyOnLoad(services);
            if (withPopups) popups_ = &services.AddComponent<TestPopups>();
            if (withProfile) profile_ = &services.AddComponent<TestProfile>();
        }
        e.prefs().SetInt(LevelManager::kOpenLevelTest, n);
        e.RegisterScene(kLevelSceneName, [](engine::Engine& engine) { BuildLevelScene(engine); });
        e.LoadSceneNow(kLevelSceneName);
        Step(1);
        LevelManager* m = LevelManager::Instance(e);
        EXPECT_NE(m, nullptr);
        EXPECT_TRUE(m && m->levelLoaded());
        return *m;
    }
    // Opens level n and goes through the level start (the level-start popup closed, the camera
    // arrived, no tutorial) up to Playing.
    LevelManager& Play(int n) {
        LevelManager& m = Open(n);
        if (popups_) popups_->Hide("play2");
        EXPECT_TRUE(RunUntil([&] { return m.gameState() == GameState::Playing; }, 20));
        Step(1);
        return m;
    }

    LevelManager& Manager() { return *LevelManager::Instance(engine()); }
    Field& Board() { return *Field::Instance(engine()); }
    Item* At(int x, int y) { return Board().GetItem(x, y); }
    // A tap with a finger on the item's cell, through the input system and the main camera.
    void Tap(int x, int y) {
        Item* item = At(x, y);
        ASSERT_NE(item, nullptr) << "no item at " << x << ", " << y;
        ASSERT_TRUE(engine::InputSystem::Of(engine()).TapWorld(item->transform().position()));
        Step(1);
    }
    int Moves() { return Manager().moves->GetValue(); }
    std::vector<TargetObject*> Entries() {
        std::vector<TargetObject*> out;
        for (auto& t : Manager().targetObjects)
            if (t) out.push_back(t.Get());
        return out;
    }
    int Flying() { return int(engine().FindGameObjectsWithTag(LevelManager::kAnimatedTargetTag).size()); }

    TestPopups& Popups() { return *popups_; }
    TestProfile& Profile() { return *profile_; }

private:
    engine::Ref<TestPopups> popups_;
    engine::Ref<TestProfile> profile_;
};

}  // namespace tapfall::testing
