#include "platform/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Text.h"

namespace tapfall::engine {

namespace {
Uint8 Byte(float v) {
    return Uint8(std::lround(mathf::Clamp01(v) * 255.f));
}

SDL_Vertex ToSdl(const DrawVertex& v, int height) {
    SDL_Vertex s;
    s.position = {v.position.x, float(height) - v.position.y};
    s.color = {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)};
    s.tex_coord = {v.uv.x, v.uv.y};
    return s;
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Engine& engine)
    : renderer_(renderer),
      engine_(engine),
      textures_(renderer, engine.log()),
      text_(renderer, engine.resources(), engine.log()) {
    // Erasing: whatever the hole sprite covers loses its colour and alpha in the dimming layer.
    eraseMode_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                            SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                            SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    shapedHoles_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0 && std::string(info.name) != "software";
}

SdlRenderer::~SdlRenderer() {
    if (maskTarget_) SDL_DestroyTexture(maskTarget_);
}

SDL_Texture* SdlRenderer::TextureOf(const SpriteRef& sprite) {
    return sprite ? textures_.Get(sprite->file) : nullptr;
}

bool SdlRenderer::ApplyClip(bool clipped, const Rect& clip, int height) {
    if (!clipped) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return true;
    }
    int x0 = int(std::floor(clip.x)), x1 = int(std::ceil(clip.x + clip.width));
    int y0 = int(std::floor(float(height) - (clip.y + clip.height))),
        y1 = int(std::ceil(float(height) - clip.y));
    if (x1 <= x0 || y1 <= y0) return false;  // an empty clip shows nothing (SDL would show everything)
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &r);
    return true;
}

void SdlRenderer::Geometry(const DrawCommand& c, SDL_Texture* tex, int height, SDL_BlendMode blend) {
    scratch_.clear();
    scratch_.reserve(c.vertices.size());
    for (auto& v : c.vertices) scratch_.push_back(ToSdl(v, height));
    if (tex)
        SDL_SetTextureBlendMode(tex, blend);
    else
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_RenderGeometry(renderer_, tex, scratch_.data(), int(scratch_.size()), nullptr, 0);
    if (tex && blend != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawTriangles(const DrawCommand& c, int height) {
    if (c.vertices.empty()) return;
    SDL_Texture* tex = TextureOf(c.sprite);
    if (c.sprite && !tex) return;  // a missing picture is logged by the cache, not drawn as a block
    if (!ApplyClip(c.clipped, c.clip, height)) return;
    Geometry(c, tex, height);
}

void SdlRenderer::DrawInvertedMask(const DrawCommand& c, int width, int height) {
    SDL_Texture* tex = TextureOf(c.sprite);
    if (c.sprite && !tex) return;
    SDL_Texture* holeTex = shapedHoles_ ? TextureOf(c.holeSprite) : nullptr;
    if (holeTex) {
        if (!maskTarget_ || maskWidth_ != width || maskHeight_ != height) {
            if (maskTarget_) SDL_DestroyTexture(maskTarget_);
            maskTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            width, height);
            maskWidth_ = width;
            maskHeight_ = height;
            if (maskTarget_) SDL_SetTextureBlendMode(maskTarget_, SDL_BLENDMODE_BLEND);
        }
        if (maskTarget_ && SDL_SetTextureBlendMode(holeTex, eraseMode_) == 0) {
            SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
            SDL_SetRenderTarget(renderer_, maskTarget_);
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            Geometry(c, tex, height, SDL_BLENDMODE_NONE);
            SDL_Vertex hole[4];
            const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            for (int i = 0; i < 4; ++i) {
                hole[i].position = {c.holeQuad[i].x, float(height) - c.holeQuad[i].y};
                hole[i].color = {255, 255, 255, 255};
                hole[i].tex_coord = {uv[i][0], uv[i][1]};
            }
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(renderer_, holeTex, hole, 4, idx, 6);
            SDL_SetTextureBlendMode(holeTex, SDL_BLENDMODE_BLEND);
            SDL_SetRenderTarget(renderer_, previous);
            if (ApplyClip(c.clipped, c.clip, height))
                SDL_RenderCopy(renderer_, maskTarget_, nullptr, nullptr);
            return;
        }
        SDL_SetTextureBlendMode(holeTex, SDL_BLENDMODE_BLEND);
    }
    // A rectangular hole: the dimming is drawn in the four bands around the hole's box.
    float x0 = std::min({c.holeQuad[0].x, c.holeQuad[1].x, c.holeQuad[2].x, c.holeQuad[3].x});
    float x1 = std::max({c.holeQuad[0].x, c.holeQuad[1].x, c.holeQuad[2].x, c.holeQuad[3].x});
    float y0 = std::min({c.holeQuad[0].y, c.holeQuad[1].y, c.holeQuad[2].y, c.holeQuad[3].y});
    float y1 = std::max({c.holeQuad[0].y, c.holeQuad[1].y, c.holeQuad[2].y, c.holeQuad[3].y});
    float w = float(width), h = float(height);
    Rect bands[4] = {{0, 0, w, std::max(0.f, y0)},
                     {0, y1, w, std::max(0.f, h - y1)},
                     {0, y0, std::max(0.f, x0), y1 - y0},
                     {x1, y0, std::max(0.f, w - x1), y1 - y0}};
    for (Rect band : bands) {
        if (c.clipped) band = Intersect(band, c.clip);
        if (band.width <= 0 || band.height <= 0) continue;
        if (ApplyClip(true, band, height)) Geometry(c, tex, height);
    }
}

void SdlRenderer::Draw(int width, int height) {
    list_.Build(engine_);
    Color bg = list_.clearColor();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SDL_RenderClear(renderer_);
    for (const DrawCommand& c : list_.commands()) {
        if (c.color.a <= 0) continue;
        switch (c.kind) {
            case DrawKind::Triangles:
                DrawTriangles(c, height);
                break;
            case DrawKind::InvertedMask:
                DrawInvertedMask(c, width, height);
                break;
            case DrawKind::Text:
                if (auto* t = dynamic_cast<const Text*>(c.source); t && ApplyClip(c.clipped, c.clip, height))
                    text_.Draw(c, *t, height);
                break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    text_.EndFrame();
}

SDL_Surface* SdlRenderer::Capture() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool SdlRenderer::SavePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    if (!surface) {
        error = "nothing was drawn";
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // The screen has no transparency: save it opaque.
    SDL_Surface* opaque = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    int rc = IMG_SavePNG(opaque ? opaque : surface, file.string().c_str());
    if (opaque) SDL_FreeSurface(opaque);
    if (rc != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace tapfall::engine
