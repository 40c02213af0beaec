// The whole game on the headless back end: every level file present is played once by the automatic
// player through the level scene and its popups, as a player would open it from the start menu; and the
// development shortcut keys, which only a development build honours.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "board/AIRestart.h"
#include "board/Field.h"
#include "core/DebugSettings.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputSystem.h"
#include "engine/Log.h"
#include "game/GameSetup.h"
#include "level/LevelManager.h"
#include "level/LevelScene.h"
#include "profile/GameManager.h"
#include "profile/IMapProgressManager.h"
#include "support/TempFolder.h"
#include "support/EngineFixture.h"
#include "ui/ObjectPooler.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"

using namespace tapfall;

namespace {

// The numbers of the level files in the source tree, ascending. Test programs list their cases when
// they are built, so a level file added later is played from the next build on.
std::vector<int> LevelFiles() {
    std::vector<int> out;
    const std::string prefix = "Level_", suffix = ".json";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TAPFALL_SOURCE_DIR) /
                                                                 "resources" / "Levels")) {
        const std::string file = entry.path().filename().string();
        if (file.size() <= prefix.size() + suffix.size() || !file.starts_with(prefix) ||
            !file.ends_with(suffix))
            continue;
        const std::string digits = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
        if (digits[0] != '0' &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            out.push_back(std::stoi(digits));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The game as the program runs it: every component kind, the real progress store and scenes; the log's
// errors collected however many lines the level writes.
class GameRun : public tapfall::testing::EngineTest {
  protected:
    void Launch(uint64_t seed, std::vector<std::filesystem::path> extraRoots = {}) {
        engine::HeadlessOptions o;
        o.seed = seed;
        o.resourceRoots = std::move(extraRoots);
        for (auto& root : tapfall::testing::GameResourceRoots()) o.resourceRoots.push_back(root);
        Reset(std::move(o));
        engine().log().SetSink([this](const engine::Log::Line& line) {
            if (line.level == engine::LogLevel::Error) errors_ += line.text + "\n";
        });
        SetUpGame(engine());
    }
    // From the start menu's profile into level n, waiting at its level-start popup.
    void EnterLevel(int n) {
        engine().LoadSceneNow("main");
        Step();
        GameManager* profile = GameManager::Instance(engine());
        ASSERT_TRUE(profile && profile->GetMapProgressManager()) << "the start menu made no profile";
        profile->GetMapProgressManager()->SetCurrentLevel(n);
        engine().LoadSceneNow(kLevelSceneName);
        Step();
        ASSERT_TRUE(Level() && Level()->levelLoaded()) << "level " << n << " did not load";
        ASSERT_EQ(Level()->levelNum, n);
    }
    LevelManager* Level() { return LevelManager::Instance(engine()); }
    GameState State() { return Level() ? Level()->gameState() : GameState::Prepare; }

    Popup* Shown(const std::string& name) {
        PopupManager* m = PopupManager::Instance(engine());
        return m ? m->FindShown(name) : nullptr;
    }
    // A finger on the middle of a popup's button, where whatever is on top takes the tap.
    void Tap(const std::string& popup, const std::string& path) {
        PopupManager* m = PopupManager::Instance(engine());
        ASSERT_TRUE(m && m->TapButton(popup, path)) << "no button " << popup << "/" << path << " on screen";
    }
    // Past the level-start popup (tapped once it is fully up) into play.
    void StartPlaying() {
        ASSERT_TRUE(RunUntil([&] { return Shown("MenuPlay") != nullptr; }, 5)) << "no level-start popup";
        RunSeconds(0.5);
        Tap("MenuPlay", "Panel/Play");
        ASSERT_TRUE(RunUntil([&] { return State() == GameState::Playing; }, 20))
            << "still in state " << int(State()) << " after the level-start popup";
    }

    std::string errors_;
};

class Campaign : public GameRun, public ::testing::WithParamInterface<int> {};

// Game seconds a level may take at most, and without a move, a state change or a popup answered.
constexpr double kMaxLevelSeconds = 300;
constexpr double kMaxQuietSeconds = 60;

TEST_P(Campaign, TheAutomaticPlayerPlaysTheLevelToItsEndWithoutErrorsOrPoolGrowth) {
    const int level = GetParam();
    Launch(uint64_t(level));
    EnterLevel(level);
    if (HasFatalFailure()) return;
    const engine::Ref<ObjectPooler> pool = ObjectPooler::Instance(engine());
    ASSERT_TRUE(pool) << "the level scene has no object pool";
    StartPlaying();
    if (HasFatalFailure()) return;
    AIRestart::Of(engine()).restartLevel = nullptr;  // one attempt, ended by the popups
    ASSERT_NE(Field::Instance(engine()), nullptr);
    Field::Instance(engine())->SetAI(true);

    const double start = engine().time().unscaledTime;
    double lastChange = start;
    GameState state = State();
    int moves = Level()->moves->GetValue();
    double offerSince = -1;  // when the out-of-moves offer was seen up, or last tapped
    for (;;) {
        ASSERT_NE(Level(), nullptr) << "level " << level << " left its scene during play";
        const double now = engine().time().unscaledTime;
        if (State() != state || Level()->moves->GetValue() != moves) {
            state = State();
            moves = Level()->moves->GetValue();
            lastChange = now;
        }
        if (Shown("MenuComplete") || Shown("MenuFailed")) break;
        ASSERT_LT(now - lastChange, kMaxQuietSeconds)
            << "level " << level << " stalled in state " << int(state) << " with " << moves << " moves left";
        ASSERT_LT(now - start, kMaxLevelSeconds) << "level " << level << " did not end";
        if (!Shown("OutOfMoves")) {
            offerSince = -1;
        } else if (offerSince < 0) {
            offerSince = now;
        } else if (now - offerSince > 0.5) {
            Tap("OutOfMoves", "Panel/Close");  // continues declined; a tap it did not take is tried again
            offerSince = now;
        }
        Step();
    }
    const GameState end = State();
    EXPECT_TRUE(end == GameState::Win || end == GameState::GameOver)
        << "level " << level << " ended its popups in state " << int(end);
    EXPECT_EQ(Shown("MenuFailed") != nullptr, end == GameState::GameOver) << "level " << level;
    EXPECT_EQ(errors_, "") << "level " << level << " logged errors";
    ASSERT_TRUE(pool && ObjectPooler::Instance(engine()) == pool.Get())
        << "level " << level << " changed its pool during play";
    std::string grown;
    for (const auto& [name, copies] : pool->Growth()) grown += fmt::format(" {} +{}", name, copies);
    EXPECT_EQ(grown, "") << "level " << level
                         << " grew the pool (raise amountToPool in Settings/PoolSettings)";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Campaign, ::testing::ValuesIn(LevelFiles()),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level_" + std::to_string(p.param);
                         });

// A designer's shortcut settings, in a resource folder looked up before the game's own.
class Shortcuts : public GameRun {
  protected:
    Shortcuts() {
        std::filesystem::create_directories(root_ / "Settings");
    }
    ~Shortcuts() override {
        TearDown();  // the engine goes before its folder
    }
    GameState AfterKeyInPlay(bool enableShortcuts, const std::string& key) {
        std::ofstream(root_ / "Settings/DebugSettings.json") << fmt::format(
            R"({{"enableShortcuts": {}, "Win": "W", "Lose": "L", "Back": "Escape"}})", enableShortcuts);
        Launch(1, {root_});
        EnterLevel(1);
        StartPlaying();
        engine::InputSystem::Of(engine()).PressKey(key);
        Step();
        return State();
    }
    tapfall::testing::TempFolder root_{"tapfall-shortcuts"};
};

TEST_F(Shortcuts, WinAndLoseKeysWorkOnlyInADevelopmentBuildWithShortcutsOn) {
    struct Case {
        bool enable;
        std::string key;
        GameState wanted;
    };
    const GameState idle = GameState::Playing;
    for (const Case& c :
         {Case{true, "W", kDevelopmentBuild ? GameState::PreWin : idle},
          Case{true, "L", kDevelopmentBuild ? GameState::Prefailed : idle}, Case{false, "W", idle}}) {
        EXPECT_EQ(int(AfterKeyInPlay(c.enable, c.key)), int(c.wanted))
            << "key " << c.key << ", enableShortcuts " << c.enable << ", development build "
            << kDevelopmentBuild;
        EXPECT_EQ(errors_, "");
        errors_.clear();
    }
}

}  // namespace
