#pragma once
// Runs an engine at a fixed frame step with a virtual clock: no window, no sound device. A run repeats
// exactly from its seed. Used by the tests, the automatic player, the simulator and `tapfall --headless`.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/Clock.h"
#include "engine/Engine.h"

namespace tapfall::engine {

class SharedJsonCache;

struct HeadlessOptions {
    double frameStep = 1.0 / 60.0;
    uint64_t seed = 1;
    std::vector<std::filesystem::path> resourceRoots;
    std::filesystem::path dataFolder;  // empty: a fresh temporary folder, removed with the host
    DateTime start = DateTime::FromCivil(2026, 1, 1, 12, 0, 0);
    bool openPreferences = true;
    // For runs whose preferences are thrown away with the host (the simulator): the store lives in
    // memory, so no folder is made and no save touches the disk (with many workers the file system
    // otherwise takes a good part of a short run's time).
    bool memoryPreferences = false;
    // Parsed resource files shared with other hosts of this process (null: the engine reads its own).
    std::shared_ptr<SharedJsonCache> sharedJson;
    // False when no frame is ever drawn or read back (see EngineOptions::presents).
    bool presents = true;
};

class HeadlessHost {
  public:
    explicit HeadlessHost(HeadlessOptions options = {});
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    Engine& engine() { return *engine_; }
    // The device clock the engine reads; tests move it (the game being closed for an hour, say).
    VirtualClock& clock() { return *clock_; }
    double frameStep() const { return frameStep_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }

    // One frame: the device clock moves by one step, then the engine runs the frame.
    void StepFrame();
    void StepFrames(int frames);
    // Runs for this many seconds of real (unscaled) time.
    void RunSeconds(double seconds);
    // Steps until the condition holds, at most maxSeconds of real time; returns whether it held.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds = 60.0);
    // A hook run after every frame (drawing for the screenshot path, a test's probe).
    void SetAfterFrame(std::function<void()> f) { afterFrame_ = std::move(f); }

  private:
    double frameStep_;
    VirtualClock* clock_ = nullptr;
    std::filesystem::path dataFolder_;
    bool ownsDataFolder_ = false;
    std::unique_ptr<Engine> engine_;
    std::function<void()> afterFrame_;
};

}  // namespace tapfall::engine
