/*
 * Rebuilds the engine's draw list on each Draw, clears the output and paints the commands in list
 * order, so later ones cover earlier ones. Triangles and masks go through Geometry, which flips y
 * and picks the drawing route for the renderer in use; texts go to the text drawer, whose cache is
 * aged once at the end of the frame. The clip rectangle and the blend mode, tint and target of SDL
 * objects outlive a call, so each step sets what it needs and puts shared textures back to normal
 * blending.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Engine.h"
#include "engine/Text.h"

namespace tapfall::engine {

namespace {
// Clamps before scaling, because a value outside 0..1 would wrap in eight bits: 1.2 gives 255, and
// 0.5 gives 127.5, rounded to 128.
Uint8 Byte(float v) {
    return Uint8(std::lround(mathf::Clamp01(v) * 255.f));
}

// Turns y over within the output: at height 600, a y of 150 becomes 450. The uv values pass
// through unchanged.
SDL_Vertex ToSdl(const DrawVertex& v, int height) {
    SDL_Vertex s;
    s.position = {v.position.x, float(height) - v.position.y};
    s.color = {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)};
    s.tex_coord = {v.uv.x, v.uv.y};
    return s;
}

// Rectangles that do not meet give a zero size, not a negative one: spans 0..10 and 20..30 give x0
// = 20, x1 = 10 and width 0, which the caller skips.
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
    software_ = std::string(info.name) == "software";
    // A shaped hole needs a texture that can be drawn into. The software renderer is ruled out
    // even if it offers one, and gets the rectangular hole.
    shapedHoles_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0 && !software_;
}

SdlRenderer::~SdlRenderer() {
    if (maskTarget_) SDL_DestroyTexture(maskTarget_);
}

SDL_Texture* SdlRenderer::TextureOf(const SpriteRef& sprite) {
    return sprite ? textures_.Get(sprite->file) : nullptr;
}

// Returns false when nothing could show; the old clip is then still set, so the caller must skip
// its drawing.
bool SdlRenderer::ApplyClip(bool clipped, const Rect& clip, int height) {
    if (!clipped) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return true;
    }
    // Edges round outwards so that partly covered pixels stay visible. At height 100, a clip with
    // y = 20.5 and height 10 covers 69.5..79.5 from the top and becomes rows 69 to 80.
    int x0 = int(std::floor(clip.x)), x1 = int(std::ceil(clip.x + clip.width));
    int y0 = int(std::floor(float(height) - (clip.y + clip.height))),
        y1 = int(std::ceil(float(height) - clip.y));
    if (x1 <= x0 || y1 <= y0) return false;  // an empty clip shows nothing (SDL would show everything)
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &r);
    return true;
}

void SdlRenderer::Geometry(const DrawCommand& c, SDL_Texture* tex, int height, SDL_BlendMode blend) {
    // The buffer is kept between calls to save allocations. It must be filled before
    // SoftwareTextured, which reads its vertices from here.
    scratch_.clear();
    scratch_.reserve(c.vertices.size());
    for (auto& v : c.vertices) scratch_.push_back(ToSdl(v, height));
    // SDL takes the blend mode from the texture when there is one, and from the renderer's draw
    // state otherwise.
    if (tex)
        SDL_SetTextureBlendMode(tex, blend);
    else
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    if (software_ && tex)
        SoftwareTextured(tex);
    else
        SDL_RenderGeometry(renderer_, tex, scratch_.data(), int(scratch_.size()), nullptr, 0);
    // The mode stays with the texture, and later draws of the same picture expect normal blending.
    if (tex && blend != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::SoftwareTextured(SDL_Texture* tex) {
    // SDL's software triangles crash on large textured ones. A picture's quad (sprites, 9-slice pieces,
    // particles: one colour, each corner at a corner of its uv box) is copied as a turned rectangle
    // instead; anything else is still drawn as triangles.
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const size_t n = scratch_.size();
    size_t i = 0;
    // Six vertices are two triangles, the most that can form one quad. Each group is judged alone,
    // so one odd group does not push the others onto the triangle route.
    for (; i + 6 <= n; i += 6) {
        const SDL_Vertex* q = &scratch_[i];
        float u0 = q[0].tex_coord.x, u1 = u0, v0 = q[0].tex_coord.y, v1 = v0;
        for (int k = 1; k < 6; ++k) {
            u0 = std::min(u0, q[k].tex_coord.x), u1 = std::max(u1, q[k].tex_coord.x);
            v0 = std::min(v0, q[k].tex_coord.y), v1 = std::max(v1, q[k].tex_coord.y);
        }
        // The screen corners at uv (u0, v0), (u1, v0) and (u0, v1).
        const SDL_FPoint* corner[2][2] = {};
        // A uv box without area cannot tell its corners apart, so such a group is drawn as
        // triangles.
        bool quad = u1 - u0 > 1e-6f && v1 - v0 > 1e-6f;
        // Sorts each vertex to a corner of the uv box, indexed by u side, then v side. A vertex
        // between the sides (-1) or of another colour rules out a copy, which has a single tint.
        for (int k = 0; k < 6 && quad; ++k) {
            const SDL_Vertex& p = q[k];
            const float du = std::abs(p.tex_coord.x - u0) < 1e-5f   ? 0
                             : std::abs(p.tex_coord.x - u1) < 1e-5f ? 1
                                                                    : -1;
            const float dv = std::abs(p.tex_coord.y - v0) < 1e-5f   ? 0
                             : std::abs(p.tex_coord.y - v1) < 1e-5f ? 1
                                                                    : -1;
            if (du < 0 || dv < 0 || std::memcmp(&p.color, &q[0].color, sizeof p.color) != 0)
                quad = false;
            else
                corner[int(du)][int(dv)] = &p.position;
        }
        if (!quad || !corner[0][0] || !corner[1][0] || !corner[0][1]) {
            SDL_RenderGeometry(renderer_, tex, q, 6, nullptr, 0);
            continue;
        }
        const SDL_FPoint o = *corner[0][0];
        const SDL_FPoint ex{corner[1][0]->x - o.x, corner[1][0]->y - o.y};  // along u
        const SDL_FPoint ey{corner[0][1]->x - o.x, corner[0][1]->y - o.y};  // along v
        const float w = std::hypot(ex.x, ex.y), h = std::hypot(ey.x, ey.y);
        // The dot product over both lengths is the cosine of the corner's angle; above 0.01 it is
        // more than about half a degree off square. Sides near zero length have no usable
        // direction.
        if (w < 1e-3f || h < 1e-3f || std::abs(ex.x * ey.x + ex.y * ey.y) > 0.01f * w * h) {
            SDL_RenderGeometry(renderer_, tex, q, 6, nullptr, 0);  // sheared: not a rectangle
            continue;
        }
        // The source box in texels. Its width is the difference of two rounded edges, so pieces
        // sharing a uv edge also share a texel edge: u 0.25..0.5 of 64 texels gives x = 16 and
        // width 16.
        SDL_Rect src{int(std::lround(u0 * float(tw))), int(std::lround(v0 * float(th))), 0, 0};
        src.w = std::max(1, int(std::lround(u1 * float(tw))) - src.x);
        src.h = std::max(1, int(std::lround(v1 * float(th))) - src.y);
        // Screen y runs down, so the angle turns clockwise from +x, as SDL's does; a mirrored quad
        // (v against the turn) is flipped before turning.
        const double angle = std::atan2(double(ex.y), double(ex.x)) * 180.0 / 3.14159265358979323846;
        // The cross product's sign gives the handedness. A picture mirrored left to right has ex =
        // (-w, 0) and ey = (0, h), so the angle is 180 and the sign negative: flipping vertically
        // and then turning by half gives the same image.
        const bool mirrored = ex.x * ey.y - ex.y * ey.x < 0;
        // SDL turns the copy around the middle of its target, so the unturned box is laid around
        // the quad's own centre.
        const float cx = o.x + (ex.x + ey.x) / 2, cy = o.y + (ex.y + ey.y) / 2;
        SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
        if (std::abs(angle) < 0.01 && !mirrored) {
            // Upright: whole-pixel edges, rounded alike on both sides, so neighbouring pieces leave no seam.
            const float l = std::round(dst.x), t = std::round(dst.y);
            // A piece from 10.4 to 15.7 becomes 10 to 16, and a neighbour starting at 15.7 also
            // starts at 16. The minimum of one pixel keeps thin pieces visible.
            dst = {l, t, std::max(1.f, std::round(dst.x + w) - l), std::max(1.f, std::round(dst.y + h) - t)};
        }
        SDL_SetTextureColorMod(tex, q[0].color.r, q[0].color.g, q[0].color.b);
        SDL_SetTextureAlphaMod(tex, q[0].color.a);
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        // The tint stays with the texture, so it is made neutral again for whoever draws the
        // picture next.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    // Vertices left over after the last full group of six.
    if (i < n) SDL_RenderGeometry(renderer_, tex, &scratch_[i], int(n - i), nullptr, 0);
}

void SdlRenderer::DrawTriangles(const DrawCommand& c, int height) {
    if (c.vertices.empty()) return;
    SDL_Texture* tex = TextureOf(c.sprite);
    if (c.sprite && !tex) return;  // a missing picture is logged by the cache, not drawn as a block
    if (!ApplyClip(c.clipped, c.clip, height)) return;
    Geometry(c, tex, height);
}

// Two routes: with a usable hole sprite, the dimming is painted into a separate layer, the sprite
// is erased from it and the layer is laid over the output. Otherwise the dimming is drawn around
// the hole's bounding box.
void SdlRenderer::DrawInvertedMask(const DrawCommand& c, int width, int height) {
    SDL_Texture* tex = TextureOf(c.sprite);
    if (c.sprite && !tex) return;
    SDL_Texture* holeTex = shapedHoles_ ? TextureOf(c.holeSprite) : nullptr;
    if (holeTex) {
        // The layer is kept between frames and remade when the output size changes or an earlier
        // creation failed.
        if (!maskTarget_ || maskWidth_ != width || maskHeight_ != height) {
            if (maskTarget_) SDL_DestroyTexture(maskTarget_);
            maskTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            width, height);
            maskWidth_ = width;
            maskHeight_ = height;
            if (maskTarget_) SDL_SetTextureBlendMode(maskTarget_, SDL_BLENDMODE_BLEND);
        }
        // Setting the mode fails where the renderer cannot blend that way, and the code then falls
        // through to the four bands.
        if (maskTarget_ && SDL_SetTextureBlendMode(holeTex, eraseMode_) == 0) {
            SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
            SDL_SetRenderTarget(renderer_, maskTarget_);
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            // Stored unblended, because the layer is blended once when copied out. White at alpha
            // 0.5, blended here as well, would be stored as 0.5 grey and end up adding 0.25
            // instead of 0.5.
            Geometry(c, tex, height, SDL_BLENDMODE_NONE);
            SDL_Vertex hole[4];
            const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            // The corners run bottom left, top left, top right, bottom right, with v = 0 at the
            // top. They are opaque white, so the sprite's alpha alone decides: where it is 0.25,
            // three quarters of the dimming remain.
            for (int i = 0; i < 4; ++i) {
                hole[i].position = {c.holeQuad[i].x, float(height) - c.holeQuad[i].y};
                hole[i].color = {255, 255, 255, 255};
                hole[i].tex_coord = {uv[i][0], uv[i][1]};
            }
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(renderer_, holeTex, hole, 4, idx, 6);
            SDL_SetTextureBlendMode(holeTex, SDL_BLENDMODE_BLEND);
            SDL_SetRenderTarget(renderer_, previous);
            // The clip belongs to the output, so it is set after the target is switched back; the
            // layer itself was built unclipped.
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
    // In y-up pixels: below, above, left and right of the hole. For a 100 by 100 output and a hole
    // at x 20..40, y 30..60, they measure 100x30, 100x40, 20x30 and 60x30. The side bands span
    // just the hole's height, so translucent dimming is not laid twice over the corners.
    Rect bands[4] = {{0, 0, w, std::max(0.f, y0)},
                     {0, y1, w, std::max(0.f, h - y1)},
                     {0, y0, std::max(0.f, x0), y1 - y0},
                     {x1, y0, std::max(0.f, w - x1), y1 - y0}};
    // The full geometry is drawn for each band and the clip cuts it down, which keeps its colours
    // and uv values as they are.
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
        // Nothing is lost for texts either, since a shadow's alpha is multiplied by the command's.
        if (c.color.a <= 0) continue;
        switch (c.kind) {
            case DrawKind::Triangles:
                DrawTriangles(c, height);
                break;
            case DrawKind::InvertedMask:
                DrawInvertedMask(c, width, height);
                break;
            case DrawKind::Text:
                // A source that is null or not a Text gives a null pointer here, and the command
                // is skipped.
                if (auto* t = dynamic_cast<const Text*>(c.source); t && ApplyClip(c.clipped, c.clip, height))
                    text_.Draw(c, *t, height);
                break;
        }
    }
    // Leaves no clip behind for whatever uses the renderer next.
    SDL_RenderSetClipRect(renderer_, nullptr);
    text_.EndFrame();
}

// Call it before the frame is presented, since SDL does not promise what the back buffer holds
// afterwards. Null means failure, with nothing left to free.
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
    // The error code keeps this call from throwing; if the folder cannot be made, the save below
    // fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // The screen has no transparency: save it opaque.
    SDL_Surface* opaque = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    // If the conversion failed, the surface is saved as it is, with its alpha.
    int rc = IMG_SavePNG(opaque ? opaque : surface, file.string().c_str());
    if (opaque) SDL_FreeSurface(opaque);
    if (rc != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace tapfall::engine
