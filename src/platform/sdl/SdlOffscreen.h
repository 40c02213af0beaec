#pragma once
// Draws an engine into a picture in memory with SDL's software renderer: no window and no display,
// so a headless run can still save what its last frame would have looked like.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tapfall::engine {

class Engine;
class SdlRenderer;

class SdlOffscreen {
  public:
    // The picture has the engine's Screen size. Throws std::runtime_error when SDL cannot make it.
    explicit SdlOffscreen(Engine& engine);
    ~SdlOffscreen();
    SdlOffscreen(const SdlOffscreen&) = delete;
    SdlOffscreen& operator=(const SdlOffscreen&) = delete;

    // Draws the engine as it is now.
    void Draw();
    bool SavePng(const std::filesystem::path& file, std::string& error) const;
    SDL_Surface* surface() const { return surface_; }

  private:
    Engine& engine_;
    bool imageStarted_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
};

}  // namespace tapfall::engine
