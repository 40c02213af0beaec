#pragma once
// The `tapfall` program: reads the command line, makes the engine on the chosen back end (an SDL
// window, or the fixed-step headless host), registers the scenes, opens the first one and runs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

struct AppOptions {
    std::string scene;                 // empty: the first scene
    int level = 0;                     // > 0: open the level scene on this level
    std::optional<uint64_t> seed;      // none: a fresh seed, printed so the run can be repeated
    int64_t frames = 0;                // > 0: quit after this many frames
    std::filesystem::path screenshot;  // save the last frame here before quitting
    int width = 540, height = 960;     // window size (or screen size without a window)
    bool windowGiven = false;
    std::filesystem::path dataDir;                 // the preference store's folder
    std::vector<std::filesystem::path> resources;  // searched before the default roots
    bool headless = false;
    bool autoplay = false;  // the board's automatic player plays the level (AutoPlay)
    std::string stopAt;     // with autoplay: "combo" or "win" quits shortly after that moment
    double step = 0;        // > 0: every window frame advances the game by this many seconds
};

class GameApp {
  public:
    // Exit codes of the program.
    static constexpr int kOk = 0, kFailed = 1, kUsage = 2, kNoDisplay = 3;

    static int Main(int argc, char** argv);
    // The options of a command line; nothing (and the exit code) when the program should stop there
    // (help, a bad flag).
    static std::optional<AppOptions> Parse(int argc, const char* const* argv, int& exitCode);
    // The resource roots in search order: the ones asked for, the ones next to the program, then the
    // source and build folders the program was built from (only folders that exist).
    static std::vector<std::filesystem::path> ResourceRoots(const AppOptions& options,
                                                            const std::filesystem::path& executable);
    static int Run(const AppOptions& options, const std::filesystem::path& executable);

  private:
    // Registers the scenes and picks the one to open; false (with a message printed) when it cannot.
    static bool Prepare(engine::Engine& engine, const AppOptions& options, std::string& scene);
};

}  // namespace tapfall
