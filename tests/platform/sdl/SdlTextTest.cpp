/*
 * Checks how text is broken into lines, fitted to a box and cached as textures. Each test fills a
 * request, renders it and reads the line count, size or texture from the returned block. Where the
 * exact width matters, the box is derived from `MeasureLine`, so the expected breaks do not depend
 * on a font's pixel widths.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "platform/sdl/SdlText.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;

namespace {
// Text layout on SDL's software renderer: no window needed.
class SdlTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Gives the software renderer something to draw on; its 64 pixels do not limit the text
        // blocks, which may be far wider.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        EngineOptions o;
        o.openPreferences = false;
        o.resourceRoots = tapfall::testing::GameResourceRoots();
        engine = std::make_unique<Engine>(std::move(o));
        text = std::make_unique<SdlText>(renderer, engine->resources(), engine->log());
    }
    void TearDown() override {
        // Taken down in reverse order of creation: the text object was given the renderer and the
        // engine's resources and log, and the renderer draws on the surface.
        text.reset();
        engine.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // Leaves `minPixelSize` and `truncate` at their defaults; tests about shrinking or overflow
    // set them on the result.
    SdlText::Request Request(std::string s, int size, int boxWidth, int boxHeight) {
        SdlText::Request r;
        r.font = "Quicksand-Bold";
        r.text = std::move(s);
        r.pixelSize = size;
        r.boxWidth = boxWidth;
        r.boxHeight = boxHeight;
        return r;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlText> text;
};
}  // namespace

TEST_F(SdlTextTest, WrapsAtSpacesAndBetweenChineseCharacters) {
    int word = text->MeasureLine("Quicksand-Bold", 30, "gallery");
    ASSERT_GT(word, 0);
    const auto& one = text->Render(Request("gallery", 30, 1000, 1000));
    EXPECT_EQ(one.lines, 1);
    // One and a half words wide: one word fits and two do not, so three words need three lines.
    const auto& three = text->Render(Request("gallery gallery gallery", 30, word + word / 2, 1000));
    EXPECT_EQ(three.lines, 3);
    EXPECT_LE(three.width, word + word / 2);
    int hanzi = text->MeasureLine("Quicksand-Bold", 30, "方");
    // Eight characters at three to a line break into 3, 3 and 2.
    const auto& cjk = text->Render(Request("方块消除中文字体", 30, hanzi * 3, 1000));
    EXPECT_EQ(cjk.lines, 3) << "three characters to a line, no spaces needed";
    const auto& explicitBreak = text->Render(Request("a\nb\n\nc", 30, 1000, 1000));
    // The empty line between the two breaks counts: a, b, nothing, c.
    EXPECT_EQ(explicitBreak.lines, 4);
}

TEST_F(SdlTextTest, BestFitShrinksAndTruncateDropsLines) {
    auto r = Request("a rather long caption for a small button", 60, 200, 80);
    // A minimum below the requested 60 lets the text shrink, but not past 10.
    r.minPixelSize = 10;
    const auto& fit = text->Render(r);
    EXPECT_LT(fit.pixelSize, 60);
    EXPECT_GE(fit.pixelSize, 10);
    EXPECT_LE(fit.height, 80);
    EXPECT_LE(fit.width, 200);
    auto small = Request("short", 40, 400, 200);
    small.minPixelSize = 10;
    EXPECT_EQ(text->Render(small).pixelSize, 40) << "what fits keeps its size";
    // No minimum is set here, so the text is cut instead of shrunk; 60 pixels hold one line of
    // size 40 but not two.
    const auto& cut = text->Render(Request("one two three four five six", 40, 60, 60));
    EXPECT_EQ(cut.lines, 1) << "only the lines that fit the height";
    auto overflow = Request("one two three four five six", 40, 60, 60);
    overflow.truncate = false;
    EXPECT_GT(text->Render(overflow).lines, 1);
}

TEST_F(SdlTextTest, CachesBlocksAndForgetsUnusedOnes) {
    const auto& a = text->Render(Request("cached", 30, 0, 0));
    const auto& b = text->Render(Request("cached", 30, 0, 0));
    // The first reference is read after a second `Render`, so an equal request must leave the
    // earlier block in place.
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(text->CachedBlocks(), 1u);
    // Frames pass without the text being asked for, until its block is dropped. `a` and `b` must
    // not be read after this.
    for (int i = 0; i < 200; ++i) text->EndFrame();
    EXPECT_EQ(text->CachedBlocks(), 0u);
    // Empty text has no texture, so whoever draws a block has to allow for null.
    EXPECT_EQ(text->Render(Request("", 30, 0, 0)).texture, nullptr);
    EXPECT_EQ(text->FaceFor("NoSuchFont", U'a'), "wqy-microhei") << "a missing font falls back";
    EXPECT_TRUE(engine->log().Contains("Font 'NoSuchFont' not found"));
}
