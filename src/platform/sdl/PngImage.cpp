/*
 * Decodes an image file with SDL_image, converts whatever pixel layout it had to one fixed byte
 * order and packs the rows into a vector that the caller owns.
 */
#include "platform/sdl/PngImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace tapfall::engine {

std::optional<RgbaImage> LoadPng(const std::filesystem::path& file, std::string* error) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
    SDL_FreeSurface(loaded);
    if (!s) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    RgbaImage img;
    img.w = s->w;
    img.h = s->h;
    img.rgba.resize(size_t(s->w) * size_t(s->h) * 4);
    SDL_LockSurface(s);
    // Rows are copied one at a time because a surface's pitch may exceed w * 4, while the vector
    // has no padding.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&img.rgba[size_t(y) * size_t(s->w) * 4], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                    size_t(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return img;
}

}  // namespace tapfall::engine
