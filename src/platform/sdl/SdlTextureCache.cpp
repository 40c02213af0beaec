/*
 * Owns the textures it loads by file path and hands out plain pointers that stay valid until Clear
 * or destruction.
 */
#include "platform/sdl/SdlTextureCache.h"

#include <SDL_image.h>

#include "engine/Log.h"

namespace tapfall::engine {

SdlTextureCache::~SdlTextureCache() {
    Clear();
}

// Entries can be null after failed loads. The map is emptied as well, so Get cannot hand out a
// destroyed texture.
void SdlTextureCache::Clear() {
    for (auto& [path, tex] : textures_)
        if (tex) SDL_DestroyTexture(tex);
    textures_.clear();
}

SDL_Texture* SdlTextureCache::Get(const std::filesystem::path& file) {
    std::string key = file.string();
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    SDL_Texture* tex = IMG_LoadTexture(renderer_, key.c_str());
    if (!tex)
        log_.Errorf("Cannot load the picture {}: {}", key, IMG_GetError());
    else
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    textures_[key] = tex;  // a failure is remembered too, so it is reported once
    return tex;
}

}  // namespace tapfall::engine
