#pragma once
// Text drawing through SDL2_ttf: fonts by name from the resource roots ("Fonts/<name>"), every
// character drawn with the first face that has it (the named font, then Font::FallbackNames()), lines
// broken at spaces and between CJK characters to fit the width, optional best fit, and the rendered
// blocks cached (in white, tinted when drawn) by font, size, text, wrap width and layout settings.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawCommand.h"

namespace tapfall::engine {

class Log;
class Resources;
class Text;

class SdlText {
  public:
    SdlText(SDL_Renderer* renderer, Resources& resources, Log& log);
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // Draws a Text command (screen height turns the model's y-up pixels into SDL's y-down ones).
    void Draw(const DrawCommand& cmd, const Text& text, int screenHeight);

    // A laid out, rendered block of text.
    struct Block {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // pixels
        int pixelSize = 0;          // the font size used (after best fit)
        int lines = 0;
        uint64_t lastUsed = 0;
    };
    struct Request {
        std::string font;
        std::string text;
        int pixelSize = 0;
        int minPixelSize = 0;  // best fit: shrink down to this (0: no best fit)
        int boxWidth = 0;      // the rectangle, pixels
        int boxHeight = 0;
        bool wrap = true;
        bool truncate = true;  // drop lines below the rectangle
        float align = 0;       // 0 left, 0.5 centre, 1 right (lines inside the block)
        float lineSpacing = 1;
    };
    // Lays out and renders (or finds in the cache) a block; null texture for empty text.
    const Block& Render(const Request& r);
    // Width in pixels of one line of text at a size, with fallback faces.
    int MeasureLine(const std::string& font, int pixelSize, const std::string& text);
    // The name of the face that draws a character for a font (the font itself or a fallback); empty
    // when no face can be opened.
    std::string FaceFor(const std::string& font, char32_t character, int pixelSize = 32);
    // Drops blocks not drawn for a while; call once per frame.
    void EndFrame();
    size_t CachedBlocks() const { return blocks_.size(); }

  private:
    struct Run {
        TTF_Font* font = nullptr;
        std::string utf8;
    };
    struct Line {
        std::vector<Run> runs;
        int width = 0;
    };
    struct Face {
        std::string file;
        std::map<int, TTF_Font*> sizes;
        bool missing = false;
    };
    TTF_Font* Open(const std::string& name, int pixelSize);
    std::vector<TTF_Font*> Chain(const std::string& name, int pixelSize);
    TTF_Font* FontFor(const std::vector<TTF_Font*>& chain, char32_t cp);
    int RunWidth(const Run& run);
    std::vector<Line> Layout(const std::vector<TTF_Font*>& chain, const std::u32string& text, int wrapWidth);
    SDL_Texture* Paint(const std::vector<Line>& lines, const std::vector<TTF_Font*>& chain, float align,
                       float lineSpacing, int& width, int& height);

    SDL_Renderer* renderer_;
    Resources& resources_;
    Log& log_;
    std::map<std::string, Face> faces_;
    std::map<TTF_Font*, std::string> faceNames_;
    std::map<std::pair<TTF_Font*, char32_t>, bool> provided_;
    std::unordered_map<std::string, Block> blocks_;
    uint64_t frame_ = 0;
    bool ttfStarted_ = false;
};

}  // namespace tapfall::engine
