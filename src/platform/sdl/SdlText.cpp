/*
 * Turns strings into cached textures and places them on the screen. Draw converts a text component
 * into a request in pixels; Render answers from the cache or picks a size, lays out the lines and
 * has them painted in white, and Draw tints the result, so a colour change needs no new texture.
 * Each character takes the first face in a chain that has its glyph, and a line is a row of runs,
 * one per stretch of the same face. EndFrame must run once per frame, because its counter decides
 * which cached textures are dropped.
 */
#include "platform/sdl/SdlText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/Font.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Text.h"

namespace tapfall::engine {

namespace {

// Bad input never stops the decoding: each byte that cannot be used becomes U+FFFD, and the loop
// moves on by at least one byte.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t extra;
        char32_t cp;
        // The lead byte's top bits tell how many bytes follow, and its low bits start the value.
        // C3 A9 has one more byte: 3 shifted by six, joined with 0x29, gives 0xE9.
        if ((c >> 5) == 0x6) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);  // a stray byte still shows as something
            ++i;
            continue;
        }
        // A character cut off by the end of the string fails here, before the loop could read past
        // it.
        bool ok = i + extra < n;
        for (size_t k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so what follows gets its own chance: C3 41 gives U+FFFD
            // and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The reverse of DecodeUtf8, needed because SDL_ttf is given UTF-8. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Ideographs, kana, hangul and full-width forms: a line may break before or after any of them.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// The newline is absent because Layout splits at it first. 0x3000, the full-width space, also
// counts as CJK, so a line may break around it and it is still trimmed at a line's end.
bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

}  // namespace

SdlText::SdlText(SDL_Renderer* renderer, Resources& resources, Log& log)
    : renderer_(renderer), resources_(resources), log_(log) {
    // After a failed start Open returns null for any font, so texts are left out while the rest of
    // the frame is still drawn.
    if (TTF_Init() == 0)
        ttfStarted_ = true;
    else
        log_.Errorf("SDL_ttf cannot start: {}", TTF_GetError());
}

SdlText::~SdlText() {
    // The textures belong to the renderer, so this object must go before it does. Fonts are closed
    // before TTF_Quit, which ends the library they depend on.
    for (auto& [key, b] : blocks_)
        if (b.texture) SDL_DestroyTexture(b.texture);
    for (auto& [name, face] : faces_)
        for (auto& [size, font] : face.sizes)
            if (font) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

// One face per name, holding one open font per pixel size. The fonts stay open until the
// destructor, so callers may keep the pointers but must not close them.
TTF_Font* SdlText::Open(const std::string& name, int pixelSize) {
    if (!ttfStarted_ || pixelSize <= 0) return nullptr;
    Face& face = faces_[name];
    if (face.missing) return nullptr;
    if (face.file.empty()) {
        auto file = Font::Locate(resources_, name);
        if (!file) {
            // Remembered, so that the search and the log message are not repeated for each text in
            // each frame.
            face.missing = true;
            log_.Errorf("Font '{}' not found (looked for Fonts/{}.ttf in the resource roots)", name, name);
            return nullptr;
        }
        face.file = file->string();
    }
    auto it = face.sizes.find(pixelSize);
    if (it != face.sizes.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(face.file.c_str(), pixelSize);
    if (!font) {
        log_.Errorf("Cannot open the font {}: {}", face.file, TTF_GetError());
        // From here on the face answers null at any size, and the chain goes on with the
        // fallbacks.
        face.missing = true;
        return nullptr;
    }
    face.sizes[pixelSize] = font;
    // Lets FaceFor get back from a font to its name.
    faceNames_[font] = name;
    return font;
}

std::string SdlText::FaceFor(const std::string& font, char32_t character, int pixelSize) {
    auto chain = Chain(font, pixelSize);
    if (chain.empty()) return {};
    return faceNames_[FontFor(chain, character)];
}

// The order is the order of preference: the wanted face, then the fallbacks, leaving out the one
// already asked for by name. Faces that do not open are missing from it, so it can be empty and
// callers check for that.
std::vector<TTF_Font*> SdlText::Chain(const std::string& name, int pixelSize) {
    std::vector<TTF_Font*> chain;
    if (TTF_Font* f = Open(name.empty() ? Font::kDefaultName : name, pixelSize)) chain.push_back(f);
    for (auto& fallback : Font::FallbackNames())
        if (fallback != name)
            if (TTF_Font* f = Open(fallback, pixelSize)) chain.push_back(f);
    return chain;
}

// The chain must not be empty. ASCII goes straight to the first face; for other characters the
// answer is remembered per font and character. When no face has the glyph, the first one is used
// and draws whatever it shows for a missing glyph.
TTF_Font* SdlText::FontFor(const std::vector<TTF_Font*>& chain, char32_t cp) {
    if (chain.size() == 1 || cp < 0x80) return chain.front();
    for (TTF_Font* f : chain) {
        auto key = std::make_pair(f, cp);
        auto it = provided_.find(key);
        bool has =
            it != provided_.end() ? it->second : (provided_[key] = TTF_GlyphIsProvided32(f, Uint32(cp)) != 0);
        if (has) return f;
    }
    return chain.front();
}

// Measures the run as a whole, as Paint renders it, so kerning inside it counts. A failed
// measurement gives 0.
int SdlText::RunWidth(const Run& run) {
    int w = 0, h = 0;
    if (run.utf8.empty() || TTF_SizeUTF8(run.font, run.utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

// A wrap width of 0 turns wrapping off; if the text has newlines, the widest line counts.
int SdlText::MeasureLine(const std::string& font, int pixelSize, const std::string& text) {
    auto chain = Chain(font, pixelSize);
    if (chain.empty()) return 0;
    auto lines = Layout(chain, DecodeUtf8(text), 0);
    int w = 0;
    for (auto& l : lines) w = std::max(w, l.width);
    return w;
}

// Gives at least one line for any text, which callers rely on when they compute with the line
// count minus one. Empty text gives one empty line, and "a\n" gives two.
std::vector<SdlText::Line> SdlText::Layout(const std::vector<TTF_Font*>& chain, const std::u32string& text,
                                           int wrapWidth) {
    auto makeRuns = [&](const std::u32string& s) {
        Line line;
        for (char32_t c : s) {
            // A space stays in the run before it, so words in a fallback face are not split into a
            // run per word.
            TTF_Font* f = IsSpace(c) && !line.runs.empty() ? line.runs.back().font : FontFor(chain, c);
            if (line.runs.empty() || line.runs.back().font != f) line.runs.push_back({f, {}});
            AppendUtf8(line.runs.back().utf8, c);
        }
        for (auto& r : line.runs) line.width += RunWidth(r);
        return line;
    };
    auto width = [&](const std::u32string& s) { return s.empty() ? 0 : makeRuns(s).width; };
    // Spaces at a line's end count neither for whether it fits nor for its alignment.
    auto trimEnd = [](std::u32string s) {
        while (!s.empty() && IsSpace(s.back())) s.pop_back();
        return s;
    };

    std::vector<Line> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string para = text.substr(start, end - start);
        if (wrapWidth <= 0) {
            lines.push_back(makeRuns(para));
        } else {
            // Tokens end after spaces and around CJK characters: the places a line may break.
            std::vector<std::u32string> tokens;
            // "go to" followed by a space and two kana gives the tokens "go ", "to " and one for
            // each kana. In a row of spaces the token ends after the last one, so the next line
            // starts with a word.
            std::u32string cur;
            for (size_t i = 0; i < para.size(); ++i) {
                char32_t c = para[i];
                if (IsCjk(c) && !cur.empty() && !IsSpace(cur.back())) {
                    tokens.push_back(cur);
                    cur.clear();
                }
                cur.push_back(c);
                bool nextIsWord = i + 1 < para.size() && !IsSpace(para[i + 1]);
                if ((IsSpace(c) && nextIsWord) || IsCjk(c)) {
                    tokens.push_back(cur);
                    cur.clear();
                }
            }
            if (!cur.empty()) tokens.push_back(cur);
            std::u32string line;
            for (auto& tok : tokens) {
                std::u32string candidate = line + tok;
                if (line.empty() || width(trimEnd(candidate)) <= wrapWidth) {
                    line = candidate;
                    continue;
                }
                lines.push_back(makeRuns(trimEnd(line)));
                // The token that did not fit opens the next line.
                line = tok;
                // A word wider than the line is cut where it no longer fits.
                while (width(trimEnd(line)) > wrapWidth && line.size() > 1) {
                    // At least one character is taken per round, so the loop ends even when a
                    // single glyph is wider than the line. With 10-pixel glyphs and a width of 50,
                    // a 12-letter word carried to a new line is cut into 5, 5 and a rest of 2,
                    // which later tokens may join.
                    size_t keep = 1;
                    while (keep + 1 < line.size() && width(line.substr(0, keep + 1)) <= wrapWidth) ++keep;
                    lines.push_back(makeRuns(line.substr(0, keep)));
                    line = line.substr(keep);
                }
            }
            // Pushed even when empty, so a blank paragraph keeps its height.
            lines.push_back(makeRuns(trimEnd(line)));
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

// Needs a chain and lines that are not empty. The primary face sets the line spacing for the whole
// block, whichever faces its runs use. The caller owns the texture; null means SDL could not make
// it.
SDL_Texture* SdlText::Paint(const std::vector<Line>& lines, const std::vector<TTF_Font*>& chain, float align,
                            float lineSpacing, int& width, int& height) {
    TTF_Font* primary = chain.front();
    int skip = std::max(1, int(std::lround(TTF_FontLineSkip(primary) * lineSpacing)));
    int ascent = TTF_FontAscent(primary);
    width = 1;
    for (auto& l : lines) width = std::max(width, l.width);
    // The last line takes the full font height instead of a skip: three lines with skip 20 and
    // height 24 need 2 * 20 + 24 = 64 pixels.
    height = std::max(1, skip * int(lines.size() - 1) + TTF_FontHeight(primary));
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!block) return nullptr;
    // Transparent white, not black: if neighbouring pixels are mixed while drawing, glyph edges
    // then fade in alpha without darkening.
    SDL_FillRect(block, nullptr, 0x00FFFFFF);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        // The share of the free space left of the line: a 60-pixel line in a 100-pixel block
        // starts at 20 for an align of 0.5.
        int x = int(std::lround((width - line.width) * align));
        int baseline = int(li) * skip + ascent;
        for (auto& run : line.runs) {
            int runWidth = RunWidth(run);
            bool blank =
                std::all_of(run.utf8.begin(), run.utf8.end(), [](char c) { return c == ' ' || c == '\t'; });
            // A run of spaces has nothing to paint but still moves x by its width below.
            if (!blank) {
                SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), white);
                SDL_Surface* argb =
                    glyphs ? SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
                if (argb) {
                    // Runs of different faces share one baseline; alpha is merged by maximum, the colour is
                    // white.
                    int y0 = baseline - TTF_FontAscent(run.font);
                    SDL_LockSurface(argb);
                    SDL_LockSurface(block);
                    for (int y = 0; y < argb->h; ++y) {
                        int dy = y0 + y;
                        // A fallback face with a larger ascent starts above the line: with 24
                        // against 20, the first line's top row is -4, and rows outside the block
                        // are skipped.
                        if (dy < 0 || dy >= block->h) continue;
                        auto* src = reinterpret_cast<const uint32_t*>(
                            static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
                        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(block->pixels) +
                                                                dy * block->pitch);
                        for (int xx = 0; xx < argb->w; ++xx) {
                            int dx = x + xx;
                            if (dx < 0 || dx >= block->w) continue;
                            // Taking the larger alpha lets glyph boxes overlap, between runs or
                            // tight lines, without one's empty pixels erasing the other's ink.
                            uint32_t a = src[xx] >> 24, b = dst[dx] >> 24;
                            if (a > b) dst[dx] = (a << 24) | 0x00FFFFFFu;
                        }
                    }
                    SDL_UnlockSurface(block);
                    SDL_UnlockSurface(argb);
                }
                if (argb) SDL_FreeSurface(argb);
                if (glyphs) SDL_FreeSurface(glyphs);
            }
            x += runWidth;
        }
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, block);
    SDL_FreeSurface(block);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

// The reference points into blocks_ or to the shared empty block, so it must be used before
// EndFrame, which may drop the entry.
const SdlText::Block& SdlText::Render(const Request& r) {
    static const Block empty;
    if (r.text.empty() || r.pixelSize <= 0) return empty;
    // Holds each value that affects the picture; a new request field that does so must be added
    // here. The separator keeps neighbours apart, so sizes 1 and 23 differ from 12 and 3. The two
    // flags are one digit each and need none.
    std::string key = fmt::format("{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{:d}{:d}\x1f{:.3f}\x1f{:.3f}", r.font,
                                  r.text, r.pixelSize, r.minPixelSize, r.boxWidth, r.boxHeight, r.wrap,
                                  r.truncate, r.align, r.lineSpacing);
    if (auto it = blocks_.find(key); it != blocks_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    std::u32string text = DecodeUtf8(r.text);
    // At least 1, because Layout takes 0 as no wrapping.
    int wrapWidth = r.wrap ? std::max(1, r.boxWidth) : 0;
    auto lineSkip = [&](const std::vector<TTF_Font*>& chain) {
        return std::max(1, int(std::lround(TTF_FontLineSkip(chain.front()) * r.lineSpacing)));
    };
    auto fits = [&](int size) {
        auto chain = Chain(r.font, size);
        // With no font there is nothing to measure, so the search is skipped and the wanted size
        // stands.
        if (chain.empty()) return true;
        auto lines = Layout(chain, text, wrapWidth);
        int w = 0;
        for (auto& l : lines) w = std::max(w, l.width);
        int h = lineSkip(chain) * int(lines.size() - 1) + TTF_FontHeight(chain.front());
        return h <= r.boxHeight && w <= r.boxWidth;
    };
    int size = r.pixelSize;
    // The full size is tried first, and the search starts only when it does not fit. A minimum of
    // 0 means no best fit was asked for.
    if (r.minPixelSize > 0 && r.minPixelSize < r.pixelSize && !fits(size)) {
        // The largest size that fits, by bisection between the smallest and the largest allowed.
        int lo = r.minPixelSize, hi = r.pixelSize - 1;
        size = lo;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(mid)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    Block block;
    block.pixelSize = size;
    block.lastUsed = frame_;
    auto chain = Chain(r.font, size);
    if (!chain.empty()) {
        auto lines = Layout(chain, text, wrapWidth);
        if (r.truncate && r.boxHeight > 0) {
            int skip = lineSkip(chain);
            // The first line needs the font height and each further one a skip: a box of 70 with
            // height 24 and skip 20 has room for 1 + 46 / 20 = 3 lines. One line is kept even in a
            // box that is too low.
            int room = 1 + std::max(0, (r.boxHeight - TTF_FontHeight(chain.front())) / skip);
            if (int(lines.size()) > room) lines.resize(size_t(room));
        }
        block.lines = int(lines.size());
        block.texture = Paint(lines, chain, r.align, r.lineSpacing, block.width, block.height);
    }
    // Stored even without a texture, so a text that cannot be painted is not tried again in each
    // frame.
    return blocks_[key] = block;
}

void SdlText::EndFrame() {
    ++frame_;
    // Blocks of texts that changed (a running counter, a timer) are dropped after a few seconds.
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        // lastUsed is refreshed on each cache hit, so a text drawn in each frame has a difference
        // of 1 here and stays. The texture is destroyed before its entry, which holds the pointer
        // to it.
        if (frame_ - it->second.lastUsed > 180) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = blocks_.erase(it);
        } else {
            ++it;
        }
    }
}

// The quad's corners run bottom left, top left, top right, bottom right. Its side lengths, not its
// bounding box, give the box size, so a turned text is laid out like an upright one.
void SdlText::Draw(const DrawCommand& cmd, const Text& text, int screenHeight) {
    const Vec2* q = cmd.quad;
    float pw = Vec2::Distance(q[0], q[3]), ph = Vec2::Distance(q[0], q[1]);
    if (pw <= 0 || ph <= 0 || text.text.empty()) return;
    Request r;
    r.font = text.font;
    r.text = text.text;
    r.boxWidth = int(std::floor(pw + 0.5f));
    r.boxHeight = int(std::floor(ph + 0.5f));
    r.wrap = text.horizontalOverflow == HorizontalWrapMode::Wrap;
    r.truncate = text.verticalOverflow == VerticalWrapMode::Truncate;
    r.align = text.HorizontalAlign();
    r.lineSpacing = text.lineSpacing;
    float scale = cmd.pixelScale;
    if (text.bestFit) {
        // Sizes are scaled to output pixels before rendering, so glyphs are made at the size they
        // are shown, not stretched.
        r.pixelSize = int(std::lround(text.maxSize * scale));
        r.minPixelSize = std::max(1, int(std::lround(text.minSize * scale)));
    } else {
        r.pixelSize = int(std::lround(text.fontSize * scale));
    }
    // Leaving unused sizes out of the cache key lets a box that changes size keep using the same
    // texture.
    if (!r.wrap && !text.bestFit) r.boxWidth = 0;  // the width does not change an unwrapped layout
    if (!r.truncate && !text.bestFit) r.boxHeight = 0;
    const Block& b = Render(r);
    if (!b.texture) return;
    // The block's place in the rectangle, from its top-left corner, then onto the (maybe turned) quad.
    float bx = (pw - float(b.width)) * text.HorizontalAlign();
    // Measured down from the top, so a vertical align of 1 gives 0. Both offsets turn negative
    // when the block is larger than the box: a 140-pixel block centred in 100 starts at -20 and
    // sticks out equally on both sides.
    float by = (ph - float(b.height)) * (1 - text.VerticalAlign());
    Vec2 ex = (q[2] - q[1]) / pw, ey = (q[0] - q[1]) / ph;  // screen steps per block pixel, y up
    auto at = [&](float u, float v) { return q[1] + ex * (bx + u) + ey * (by + v); };
    // True when one block pixel to the right is one screen pixel to the right and one down is one
    // down, so the block can be copied without resampling.
    bool upright = std::abs(ex.y) < 1e-4f && std::abs(ey.x) < 1e-4f && std::abs(ex.x - 1) < 1e-3f &&
                   std::abs(ey.y + 1) < 1e-3f;
    auto draw = [&](Vec2 offset, Color c) {
        // The block is white, so multiplying by the tint gives exactly that colour. The tint is
        // set on each call because shadow and text share the texture.
        SDL_SetTextureColorMod(b.texture, Uint8(std::lround(mathf::Clamp01(c.r) * 255)),
                               Uint8(std::lround(mathf::Clamp01(c.g) * 255)),
                               Uint8(std::lround(mathf::Clamp01(c.b) * 255)));
        SDL_SetTextureAlphaMod(b.texture, Uint8(std::lround(mathf::Clamp01(c.a) * 255)));
        Vec2 tl = at(0, 0) + offset;
        if (upright) {
            // Whole pixels keep the glyphs sharp.
            SDL_Rect dst{int(std::lround(tl.x)), int(std::lround(float(screenHeight) - tl.y)), b.width,
                         b.height};
            SDL_RenderCopy(renderer_, b.texture, nullptr, &dst);
            return;
        }
        // Clockwise from the top left, matching the uv table below.
        Vec2 corners[4] = {tl, at(float(b.width), 0) + offset, at(float(b.width), float(b.height)) + offset,
                           at(0, float(b.height)) + offset};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].position = {corners[i].x, float(screenHeight) - corners[i].y};
            v[i].color = {255, 255, 255, 255};
            v[i].tex_coord = {uv[i][0], uv[i][1]};
        }
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, b.texture, v, 4, idx, 6);
    };
    // Drawn first, so the text covers it. Its alpha is multiplied by the text's, so both fade
    // together: 0.5 on a text at 0.4 gives 0.2.
    if (text.shadowColor.a > 0) {
        Color sc = text.shadowColor;
        sc.a *= cmd.color.a;
        // The offset follows the quad's own right and up directions, so the shadow turns with the
        // text. At scale 2 an offset of (1, -1) moves an upright shadow two pixels right and two
        // down.
        Vec2 off = (q[3] - q[0]) / pw * (text.shadowOffset.x * scale) +
                   (q[1] - q[0]) / ph * (text.shadowOffset.y * scale);
        draw(off, sc);
    }
    draw({0, 0}, cmd.color);
}

}  // namespace tapfall::engine
