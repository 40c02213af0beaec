#pragma once
// The game's menu scenes and level scene on a headless engine, for the popup and scene-flow tests:
// the game's resources behind a folder of this test's own (changed settings, test popups), the
// component kinds registered, and a progress store on the preference store with the game's keys
// (the map library's store sits above the ui library, so the tests bring their own).
//
// The data folder belongs to the fixture, so Relaunch() can quit the game and start it again on the
// same preferences (the store file), as a player closing and reopening the app.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputSystem.h"
#include "engine/Json.h"
#include "engine/PreferenceStore.h"
#include "engine/RectTransform.h"
#include "engine/RenderList.h"
#include "engine/Resources.h"
#include "level/LevelManager.h"
#include "profile/GameManager.h"
#include "profile/IMapProgressManager.h"
#include "support/TempFolder.h"
#include "support/EngineFixture.h"
#include "ui/MenuScenes.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"

namespace tapfall::testing {

// The progress keys of the game ("Level.{0:000}.StarsCount", "Level.{0:000}.Score") on the prefs.
class PrefsProgressStore : public IMapProgressManager {
  public:
    explicit PrefsProgressStore(engine::PreferenceStore& prefs) : prefs_(prefs) {}
    int LoadLevelStarsCount(int level) override {
        return level == 0 ? 1 : prefs_.GetInt(GetLevelKey(level), 0);
    }
    void SaveLevelStarsCount(int level, int stars) override {
        prefs_.SetInt(GetLevelKey(level), stars);
        prefs_.Save();
    }
    void SaveLevelStarsCount(int level, int stars, int score) override {
        prefs_.SetInt(GetScoreKey(level), score);
        SaveLevelStarsCount(level, stars);
    }
    void ClearLevelProgress(int level) override { prefs_.DeleteKey(GetLevelKey(level)); }
    int GetLastLevel() override {
        int n = 1;
        while (LoadLevelStarsCount(n) >= 1) ++n;
        return n;
    }
    std::string GetLevelKey(int n) override { return fmt::format("Level.{:03}.StarsCount", n); }
    std::string GetScoreKey(int n) override { return fmt::format("Level.{:03}.Score", n); }
    int CurrentLevel() override {
        if (current_ == 0) current_ = GetLastLevel();
        return current_;
    }
    void SetCurrentLevel(int level) override { current_ = level; }

  private:
    engine::PreferenceStore& prefs_;
    int current_ = 0;
};

class PopupTest : public EngineTest {
  protected:
    PopupTest() {
        std::filesystem::create_directories(root_ / "data");
        std::filesystem::create_directories(root_ / "resources");
        Start();
    }
    ~PopupTest() override {
        TearDown();  // the engine goes before its folders
    }

    // A new engine on the fixture's preferences: the app closed and opened again.
    void Relaunch() {
        if (engine::Engine* e = engine::Engine::CurrentOrNull(); e && e == &engine())
            engine().ApplicationQuit();
        Start();
    }

    // Designer data of this test, looked up before the game's own.
    void WriteResource(const std::string& path, const std::string& json) {
        auto file = root_ / "resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
        engine().resources().ClearCache();
    }
    // The game's settings with some fields changed.
    void Tune(const engine::Json& changes) {
        std::ifstream in(std::filesystem::path(TAPFALL_SOURCE_DIR) / "resources/Settings/GameSettings.json");
        engine::Json settings = engine::Json::parse(in);
        settings.update(changes);
        WriteResource("Settings/GameSettings", settings.dump(2));
    }

    // Loads a scene as the game would open it first.
    void Open(const std::string& scene) {
        engine().LoadSceneNow(scene);
        Step();
    }

    PopupManager& Manager() {
        PopupManager* m = PopupManager::Instance(engine());
        EXPECT_NE(m, nullptr) << "the scene has no popup manager";
        return *m;
    }
    GameManager& Profile() {
        GameManager* gm = GameManager::Instance(engine());
        EXPECT_NE(gm, nullptr) << "there is no profile manager";
        return *gm;
    }
    IMapProgressManager& Progress() { return *Profile().GetMapProgressManager(); }
    LevelManager* Level() { return LevelManager::Instance(engine()); }

    // The popup of that name in the layer, shown and not on its way out; null otherwise.
    Popup* Shown(const std::string& name) {
        PopupManager* m = PopupManager::Instance(engine());
        return m ? m->FindShown(name) : nullptr;
    }
    bool InLayer(const std::string& name) {
        PopupManager* m = PopupManager::Instance(engine());
        return m && m->FindInLayer(name) != nullptr;
    }
    std::vector<std::string> ShownNames() {
        std::vector<std::string> out;
        if (PopupManager* m = PopupManager::Instance(engine()))
            for (Popup* p : m->ShownPopups()) out.push_back(p->gameObject().name);
        return out;
    }

    // A button of a popup by its path below the popup ("Panel/Close").
    engine::Button& ButtonOf(const std::string& popup, const std::string& path) {
        PopupManager* m = PopupManager::Instance(engine());
        Popup* p = m ? m->FindInLayer(popup) : nullptr;
        if (!p) throw std::runtime_error("no popup " + popup);
        engine::Transform* t = p->transform().Find(path);
        engine::Button* b = t ? t->gameObject().GetComponent<engine::Button>() : nullptr;
        if (!b) throw std::runtime_error("no button " + popup + "/" + path);
        return *b;
    }
    // A finger tap at the middle of the button, once its popup has finished appearing; the tap lands
    // on whatever is on top there, as the player's would. Several taps come one frame apart.
    void Tap(const std::string& popup, const std::string& path, int times = 1) {
        RunSeconds(0.4);
        engine::Button& b = ButtonOf(popup, path);
        auto* rect = b.GetComponent<engine::RectTransform>();
        // Canvases are laid out (and camera canvases follow their camera) when drawn; a headless frame
        // draws nothing, so lay the screen out now.
        engine::RenderList().Build(engine());
        engine::Vec2 c[4];
        ASSERT_TRUE(rect->GetScreenCorners(c));
        for (int i = 0; i < times; ++i) {
            engine::InputSystem::Of(engine()).Click((c[0] + c[2]) / 2.f);
            Step();
        }
    }
    void BackKey() {
        engine::InputSystem::Of(engine()).PressKey("Escape");
        Step();
    }
    // Opens level n from a started game (the start menu's profile), waiting at its level-start popup.
    void EnterLevel(int n) {
        if (!GameManager::Instance(engine())) Open("main");
        Progress().SetCurrentLevel(n);
        Open("game");
        ASSERT_NE(Level(), nullptr);
        ASSERT_EQ(Level()->levelNum, n);
    }
    // Runs until the level is being played, through the level-start popup and the camera flight.
    void PlayFromLevelStart() {
        ASSERT_TRUE(RunUntil([&] { return Shown("MenuPlay") != nullptr; }, 5)) << "no level-start popup";
        Tap("MenuPlay", "Panel/Play");
        ASSERT_TRUE(RunUntil([&] { return Level() && Level()->gameState() == GameState::Playing; }, 20));
    }

    int Errors() {
        int n = 0;
        for (auto& line : engine().log().Lines())
            if (line.level == engine::LogLevel::Error) ++n;
        return n;
    }
    std::string ErrorText() {
        std::string out;
        for (auto& line : engine().log().Lines())
            if (line.level == engine::LogLevel::Error) out += line.text + "\n";
        return out;
    }

    TempFolder root_{"tapfall-popups"};

  private:
    void Start() {
        engine::HeadlessOptions o;
        o.dataFolder = root_ / "data";
        o.resourceRoots = GameResourceRoots();
        o.resourceRoots.insert(o.resourceRoots.begin(), root_ / "resources");
        Reset(std::move(o));
        engine().Globals<IMapProgressManager::Factory>().make = [](engine::Engine& e) {
            return std::make_unique<PrefsProgressStore>(e.prefs());
        };
        RegisterMenuScenes(engine());
    }
};

}  // namespace tapfall::testing
