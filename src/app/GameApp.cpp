/*
 * Takes the program from its command line to an exit code. Main has Parse fill the options, then
 * Run builds either a headless host stepped in a loop here or an SDL host that runs its own loop.
 * Both ways keep one order: find the resource folders, create the host, let Prepare register the
 * scenes and choose one, load it, then start the automatic player if asked. Bad usage is reported
 * on stderr with its own code, and exceptions not handled on the way end in Main as a failure.
 */
#include "app/GameApp.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <random>

#include "app/AutoPlay.h"
#include "app/Scenes.h"
#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SdlOffscreen.h"

namespace tapfall {

namespace fs = std::filesystem;

namespace {
std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The result of ParseStop can be ignored: the command line admits only combo and win, and an empty
// option is turned into "never" here.
void StartAutoPlay(engine::Engine& engine, const AppOptions& options) {
    if (!options.autoplay) return;
    AutoPlayStop stop = AutoPlayStop::Never;
    AutoPlay::ParseStop(options.stopAt.empty() ? "never" : options.stopAt, stop);
    AutoPlay::Start(engine, stop);
}

// The /proc link names the real program file even when argv[0] is a bare name found through PATH.
// Where it cannot be read, argv[0] is taken relative to the current folder.
fs::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self;
    return fs::absolute(argv0 ? argv0 : "tapfall", ec);
}
}  // namespace

// Sets exitCode on every path. An empty result means the program should end now, with kOk after
// --help or --version and kUsage after a mistake.
std::optional<AppOptions> GameApp::Parse(int argc, const char* const* argv, int& exitCode) {
    AppOptions o;
    CLI::App cli{"Tapfall: a casual collapse puzzle game. Tap groups of two or more blocks of one colour."};
    cli.set_version_flag("--version", "tapfall 0.1.0");
    std::string window;
    // Kept apart from the options so that "not given" differs from 0: --seed 0 is a seed like any
    // other, while a missing one makes Run draw its own.
    uint64_t seed = 0;
    cli.add_option("--scene", o.scene, "Open this scene first (for example: gallery)");
    auto* level = cli.add_option("--level", o.level, "Play level N (opens the level scene \"game\")")
                      ->check(CLI::PositiveNumber);
    level->excludes(cli.get_option("--scene"));
    auto* seedOpt = cli.add_option("--seed", seed, "Seed the random numbers (a run repeats from its seed)");
    cli.add_option("--frames", o.frames, "Quit cleanly after N frames")->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", o.screenshot, "Save the last drawn frame as a PNG file before quitting");
    auto* windowOpt = cli.add_option("--window", window, "Window size in points, WxH (default 540x960)");
    cli.add_option("--data-dir", o.dataDir,
                   "Folder of the preference store (default: the user's data folder)");
    cli.add_option("--resources", o.resources, "Add a resource folder, searched before the default ones")
        ->check(CLI::ExistingDirectory);
    cli.add_flag("--headless", o.headless, "Run on the fixed-step back end: no window, no sound");
    cli.add_flag("--autoplay", o.autoplay,
                 "The automatic player plays the level, starting it from the level-start popup");
    cli.add_option("--stop-at", o.stopAt,
                   "With --autoplay: quit shortly after a combination goes off (combo) or the win popup "
                   "comes in (win)")
        ->check(CLI::IsMember({"combo", "win"}))
        ->needs("--autoplay");
    cli.add_option("--step", o.step,
                   "Advance the game by this many seconds each window frame (a run repeats from its seed, "
                   "however fast the machine draws)")
        ->check(CLI::Range(0.001, 0.25));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints the help, version or error text. CLI11 returns 0 for the first two; its various
        // error codes are folded into kUsage.
        exitCode = cli.exit(e);
        if (exitCode != 0) exitCode = kUsage;
        return std::nullopt;
    }
    if (*seedOpt) o.seed = seed;
    if (*windowOpt) {
        int w = 0, h = 0, used = 0;
        // %n does not count as a conversion, so a full match returns 2. Comparing used with the
        // length refuses trailing text: "540x960px" stops at 7 of 9 characters. Five characters
        // per number keep the values within an int.
        bool ok = std::sscanf(window.c_str(), "%5d%*[xX]%5d%n", &w, &h, &used) == 2 &&
                  used == int(window.size()) && w >= 16 && h >= 16;
        if (!ok) {
            std::fprintf(stderr, "--window: expected WIDTHxHEIGHT (for example 540x960), not '%s'\n",
                         window.c_str());
            exitCode = kUsage;
            return std::nullopt;
        }
        o.width = w;
        o.height = h;
        // Lets a headless run keep its host's own screen size unless one was asked for.
        o.windowGiven = true;
    }
    exitCode = kOk;
    return o;
}

// The order is the search priority: folders from the command line, then those near the program,
// then the two paths fixed at build time. Folders that do not exist are skipped without a message.
std::vector<fs::path> GameApp::ResourceRoots(const AppOptions& options, const fs::path& executable) {
    std::vector<fs::path> candidates = options.resources;
    // For /opt/t/bin/tapfall the loop below tries /opt/t/bin/resources, /opt/t/resources,
    // /opt/resources and /opt/t/share/tapfall/resources.
    fs::path dir = executable.parent_path();
    // An installed or copied build carries its resources beside the program (or in share/).
    for (fs::path p :
         {dir / "resources", dir.parent_path() / "resources", dir.parent_path().parent_path() / "resources",
          dir.parent_path() / "share" / "tapfall" / "resources"})
        candidates.push_back(p);
    candidates.emplace_back(TAPFALL_SOURCE_RESOURCES);
    candidates.emplace_back(TAPFALL_BUILD_RESOURCES);
    std::vector<fs::path> roots;
    for (auto& c : candidates) {
        std::error_code ec;
        if (!fs::is_directory(c, ec)) continue;
        // Resolving links and ".." lets one folder reached by two routes be recognised; the first
        // mention keeps its place.
        fs::path canonical = fs::weakly_canonical(c, ec);
        if (ec) canonical = c;
        if (std::find(roots.begin(), roots.end(), canonical) == roots.end()) roots.push_back(canonical);
    }
    return roots;
}

// Registration comes first because the scene checks depend on it. On false the reason is already
// on stderr and the caller only has to return kUsage. A level takes precedence over a scene name.
bool GameApp::Prepare(engine::Engine& engine, const AppOptions& options, std::string& scene) {
    std::vector<std::string> names = RegisterScenes(engine);
    if (options.level > 0) {
        if (!engine.HasScene("game")) {
            std::fprintf(
                stderr,
                "--level %d: the level scene \"game\" does not exist yet in this build, so no level can be "
                "played. Scenes: %s\n",
                options.level, Join(names).c_str());
            return false;
        }
        // A resource path without its extension; the message below adds .json for the reader.
        std::string levelPath = "Levels/Level_" + std::to_string(options.level);
        if (!engine.resources().Exists(levelPath)) {
            std::fprintf(stderr, "--level %d: there is no level %d (no %s.json in the resource folders)\n",
                         options.level, options.level, levelPath.c_str());
            return false;
        }
        // The level scene opens the level named by this key (and clears it), as the level editor does.
        engine.prefs().SetInt("OpenLevelTest", options.level);
        // The key has to be stored before the caller loads the scene, which reads it on opening.
        engine.prefs().Save();
        scene = "game";
        return true;
    }
    scene = options.scene.empty() ? FirstScene(engine) : options.scene;
    if (!engine.HasScene(scene)) {
        std::fprintf(stderr, "--scene: there is no scene \"%s\". Scenes: %s\n", scene.c_str(),
                     Join(names).c_str());
        return false;
    }
    return true;
}

int GameApp::Run(const AppOptions& options, const fs::path& executable) {
    // A drawn seed is logged below just like a given one, so any run can be repeated.
    uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    std::vector<fs::path> roots = ResourceRoots(options, executable);

    if (options.headless) {
        engine::HeadlessOptions ho;
        ho.seed = seed;
        ho.resourceRoots = roots;
        ho.dataFolder = options.dataDir;
        engine::HeadlessHost host(std::move(ho));
        engine::Engine& engine = host.engine();
        // Set before the scene loads, so that the scene is built for the requested size.
        if (options.windowGiven) engine::Screen::Of(engine).SetSize(options.width, options.height);
        engine.log().Infof("Random seed {} (repeat this run with --seed {})", seed, seed);
        std::string scene;
        if (!Prepare(engine, options, scene)) return kUsage;
        engine.LoadSceneNow(scene);
        StartAutoPlay(engine, options);
        // A frame count of 0 or less sets no limit; the loop then ends only when something asks
        // the engine to quit, as the automatic player can.
        for (int64_t frame = 0; options.frames <= 0 || frame < options.frames; ++frame) {
            host.StepFrame();
            if (engine.QuitRequested()) break;
        }
        int code = kOk;
        if (!options.screenshot.empty()) {
            // Drawn once after the loop, from the state the last frame left. Errors are caught
            // here instead of in Main so that ApplicationQuit below still runs; they only change
            // the exit code.
            try {
                engine::SdlOffscreen picture(engine);
                picture.Draw();
                std::string error;
                if (picture.SavePng(options.screenshot, error)) {
                    engine.log().Infof("Screenshot saved to {}", options.screenshot.string());
                } else {
                    engine.log().Errorf("Cannot save the screenshot {}: {}", options.screenshot.string(),
                                        error);
                    code = kFailed;
                }
            } catch (const std::exception& e) {
                engine.log().Error(e.what());
                code = kFailed;
            }
        }
        engine.ApplicationQuit();
        return code;
    }

    engine::SdlHostOptions so;
    so.width = options.width;
    so.height = options.height;
    so.frames = options.frames;
    so.fixedStep = options.step;
    so.screenshot = options.screenshot;
    so.engine.seed = seed;
    so.engine.resourceRoots = roots;
    so.engine.dataFolder = options.dataDir;
    std::unique_ptr<engine::SdlHost> host;
    // Only a missing display gets its own exit code. Other exceptions pass on to Main and end as
    // kFailed.
    try {
        host = std::make_unique<engine::SdlHost>(std::move(so));
    } catch (const engine::SdlDisplayError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kNoDisplay;
    }
    engine::Engine& engine = host->engine();
    engine.log().Infof("Random seed {} (repeat this run with --seed {})", seed, seed);
    std::string scene;
    // Returning here destroys the host through its unique_ptr, before any scene was loaded.
    if (!Prepare(engine, options, scene)) return kUsage;
    engine.LoadSceneNow(scene);
    StartAutoPlay(engine, options);
    // The frame limit, the fixed step and the screenshot were handed over in the options, so the
    // host deals with them itself.
    return host->Run() == 0 ? kOk : kFailed;
}

int GameApp::Main(int argc, char** argv) {
    int code = kOk;
    auto options = Parse(argc, argv, code);
    // Parse has already printed what there was to say.
    if (!options) return code;
    try {
        return Run(*options, ExecutablePath(argc > 0 ? argv[0] : nullptr));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tapfall: %s\n", e.what());
        return kFailed;
    }
}

}  // namespace tapfall
