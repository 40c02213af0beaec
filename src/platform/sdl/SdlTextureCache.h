#pragma once
// Sprite textures by file, each PNG loaded once per renderer through SDL2_image.
#include <SDL.h>

#include <filesystem>
#include <string>
#include <unordered_map>

namespace tapfall::engine {

class Log;

class SdlTextureCache {
  public:
    SdlTextureCache(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {}
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // The texture of a PNG; null (logged once) when it cannot be loaded.
    SDL_Texture* Get(const std::filesystem::path& file);
    size_t size() const { return textures_.size(); }
    void Clear();

  private:
    SDL_Renderer* renderer_;
    Log& log_;
    std::unordered_map<std::string, SDL_Texture*> textures_;
};

}  // namespace tapfall::engine
