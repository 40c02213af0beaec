#pragma once
// Draws an engine's draw list with an SDL renderer: sprite textures (through SdlTextureCache), vertex
// geometry for quads, 9-slices, fills, particles and lines, texts (SdlText), clip rectangles for masks,
// and inverted masks (a dimming with a sprite-shaped hole through a render target where the renderer
// can blend that way, else a rectangular hole from four bands). Model pixels are y up; SDL's are y
// down, and the flip happens here.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/RenderList.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlTextureCache.h"

namespace tapfall::engine {

class Engine;

class SdlRenderer {
  public:
    SdlRenderer(SDL_Renderer* renderer, Engine& engine);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Builds the engine's draw list and draws it over the clear colour (size: the output in pixels).
    void Draw(int width, int height);
    // The list drawn last.
    const RenderList& list() const { return list_; }

    // Copies what the renderer's output holds now into a new surface (the caller frees it).
    SDL_Surface* Capture() const;
    // Saves a surface as PNG; false (with the reason) when it cannot.
    static bool SavePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);

    SdlTextureCache& textures() { return textures_; }
    SdlText& text() { return text_; }
    // Whether shaped holes are drawn (false: rectangular holes only).
    bool ShapedHoles() const { return shapedHoles_; }

  private:
    void DrawTriangles(const DrawCommand& c, int height);
    void DrawInvertedMask(const DrawCommand& c, int width, int height);
    // The software renderer's way to draw scratch_ with a texture (see the .cpp).
    void SoftwareTextured(SDL_Texture* tex);
    void Geometry(const DrawCommand& c, SDL_Texture* tex, int height,
                  SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    bool ApplyClip(bool clipped, const Rect& clip, int height);
    SDL_Texture* TextureOf(const SpriteRef& sprite);

    SDL_Renderer* renderer_;
    Engine& engine_;
    SdlTextureCache textures_;
    SdlText text_;
    RenderList list_;
    SDL_Texture* maskTarget_ = nullptr;
    int maskWidth_ = 0, maskHeight_ = 0;
    SDL_BlendMode eraseMode_;
    bool shapedHoles_ = false;
    bool software_ = false;  // SDL's software renderer (off-screen pictures), with its own quirks
    std::vector<SDL_Vertex> scratch_;
};

}  // namespace tapfall::engine
