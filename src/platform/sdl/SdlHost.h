#pragma once
// Runs an engine in an SDL2 window: portrait 540 x 960 by default, resizable, high-density aware,
// drawn with vsync and a frame-rate cap. Mouse, touch and keys become the engine's input events; a
// resize updates the Screen; losing focus or being minimised pauses the application; closing the
// window (or the game asking to quit) delivers ApplicationQuit and ends the loop cleanly. Sound plays
// through SdlAudio, held while the application is paused.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"

namespace tapfall::engine {

class SdlAudio;
class SdlRenderer;

// There is no display to open a window on (SDL's video cannot start).
class SdlDisplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SdlHostOptions {
    std::string title = "Tapfall";
    int width = 540;  // window points
    int height = 960;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool hidden = false;
    int maxFps = 60;                   // 0: as fast as the display allows
    int64_t frames = 0;                // quit after this many frames; 0: until the window closes
    double fixedStep = 0;              // > 0: each frame advances the game by this, not by the clock
    std::filesystem::path screenshot;  // save the last drawn frame here (PNG) before quitting
    bool keepEveryFrame = false;       // read back every frame (tests that look at frames as they go)
    bool sound = true;                 // play the audio model through SDL2_mixer
    EngineOptions engine;
};

class SdlHost {
  public:
    // Throws SdlDisplayError when no window can be opened.
    explicit SdlHost(SdlHostOptions options);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    Engine& engine() { return *engine_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SdlRenderer& drawer() { return *drawer_; }
    // The sound device, or null without sound (it belongs to the engine's AudioSystem).
    SdlAudio* audio() const { return audio_; }

    // Runs until the window closes, the game quits or the frame count is reached. Returns 0, or 1 when
    // the screenshot could not be saved.
    int Run();
    // One frame: pending SDL events, the engine's frame with drawing, present. False once quitting.
    bool StepFrame(double deltaTime);
    // Turns one SDL event into engine input, screen or application events.
    void HandleEvent(const SDL_Event& e);
    // Saves the last frame read back (the final one, or every one with keepEveryFrame).
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error) const;
    // The last frame read back, or null.
    SDL_Surface* lastFrame() const { return lastFrame_; }
    int64_t framesDrawn() const { return framesDrawn_; }
    bool quitting() const { return quit_; }

    // Window points to the model's screen pixels (y up).
    Vec2 WindowToScreen(float x, float y) const;

  private:
    void UpdateScreen();
    void PumpEvents();
    void Frame(double dt, bool final);
    void SetPaused(bool paused);
    int FingerSlot(SDL_FingerID id, bool allocate);

    SdlHostOptions options_;
    bool videoStarted_ = false;
    bool imageStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SdlRenderer> drawer_;
    SdlAudio* audio_ = nullptr;
    SDL_Surface* lastFrame_ = nullptr;
    int64_t framesDrawn_ = 0;
    bool quit_ = false;
    bool paused_ = false;
    bool minimized_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace tapfall::engine
