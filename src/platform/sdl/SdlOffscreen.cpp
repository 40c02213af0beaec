/*
 * Owns a picture in memory and the software renderer that paints into it, and hands that renderer
 * to the drawer that turns the engine into pixels. Draw leaves its result in the surface, which
 * SavePng then reads.
 */
#include "platform/sdl/SdlOffscreen.h"

#include <SDL_image.h>

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Screen.h"
#include "platform/sdl/SdlRenderer.h"

namespace tapfall::engine {

SdlOffscreen::SdlOffscreen(Engine& engine) : engine_(engine) {
    imageStarted_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    const Screen& screen = Screen::Of(engine);
    surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, screen.width(), screen.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        // Copied before the cleanup below, whose SDL calls could replace the message.
        std::string why = SDL_GetError();
        if (surface_) SDL_FreeSurface(surface_);
        if (imageStarted_) IMG_Quit();
        throw std::runtime_error("Cannot draw off screen: " + why);
    }
    drawer_ = std::make_unique<SdlRenderer>(renderer_, engine_);
}

SdlOffscreen::~SdlOffscreen() {
    // The drawer's textures belong to the renderer, so it goes first, and the surface the renderer
    // writes to goes after both.
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (imageStarted_) IMG_Quit();
}

void SdlOffscreen::Draw() {
    drawer_->Draw(surface_->w, surface_->h);
    SDL_RenderPresent(renderer_);
}

bool SdlOffscreen::SavePng(const std::filesystem::path& file, std::string& error) const {
    return SdlRenderer::SavePng(surface_, file, error);
}

}  // namespace tapfall::engine
