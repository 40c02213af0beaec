/*
 * Checks the gallery scene in two ways. The fixture loads it into a test engine, where objects,
 * scrolling and clicks are examined directly. The last test instead runs the built program, loads
 * its screenshot, and uses the fixture's own layout of the same size to know where to look in it.
 * Screen boxes count y upward while pictures count rows downward, so the helpers flip y between
 * them.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "app/GalleryScene.h"
#include "app/Scenes.h"
#include "engine/AudioSystem.h"
#include "engine/InputSystem.h"
#include "engine/RenderList.h"
#include "engine/Screen.h"
#include "engine/ScrollRect.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "platform/sdl/PngImage.h"
#include "support/EngineFixture.h"

using namespace tapfall;
using namespace tapfall::engine;
namespace fs = std::filesystem;

namespace {

using Pixel = RgbaImage::Pixel;

Pixel At(const RgbaImage& s, int x, int yDown) { return s.At(x, yDown); }

// Compares the colour channels one by one and ignores alpha. With tolerance 40, red 43 still
// matches 83 but not 84.
bool Near(Pixel p, Pixel q, int tolerance) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance;
}

class Gallery : public tapfall::testing::EngineTest {
  protected:
    // The screen size comes first so that the scene is laid out at 540 by 960, the size the
    // screenshot test expects. The step lets the scene run once before a test looks at it.
    Gallery() {
        Screen::Of(engine()).SetSize(540, 960);
        RegisterScenes(engine());
        engine().LoadSceneNow(GalleryScene::kName);
        Step();
    }
    // Finds the draw command for a path whose part before the first slash names an object and
    // whose rest is looked up below it. The list is built again on each call, so take what you
    // need from a result before asking for the next.
    const DrawCommand& Drawn(const std::string& path) {
        list.Build(engine());
        GameObject* go = engine().Find(path.substr(0, path.find('/')));
        if (path.find('/') != std::string::npos && go) {
            Transform* t = go->transform().Find(path.substr(path.find('/') + 1));
            go = t ? &t->gameObject() : nullptr;
        }
        EXPECT_NE(go, nullptr) << path;
        const DrawCommand* c = go ? list.Find(*go) : nullptr;
        EXPECT_NE(c, nullptr) << path << " is not drawn";
        // The EXPECT checks don't end the function, so a failed lookup still needs something to
        // return. A static object keeps that reference valid.
        static DrawCommand none;
        return c ? *c : none;
    }
    RenderList list;
};

// The centre of a command's screen box in picture coordinates (y down).
std::pair<int, int> Middle(const DrawCommand& c, int height) {
    // For a picture 960 high, a box at y 700 with height 100 has its centre at 750, which becomes
    // row 210.
    return {int(c.bounds.x + c.bounds.width / 2), int(float(height) - (c.bounds.y + c.bounds.height / 2))};
}

// Counts the pixels in a command's box that differ clearly from the background, as a sign that
// something was drawn there. Parts of the box outside the picture are skipped.
int Ink(const RgbaImage& s, const DrawCommand& c, Pixel background) {
    int n = 0;
    for (int y = int(c.bounds.y); y < int(c.bounds.y + c.bounds.height); ++y)
        for (int x = int(c.bounds.x); x < int(c.bounds.x + c.bounds.width); ++x)
            if (x >= 0 && x < s.w && y >= 0 && y < s.h && !Near(At(s, x, s.h - 1 - y), background, 40))
                ++n;
    return n;
}

}  // namespace

TEST_F(Gallery, ShowsEverySpriteAndEverySound) {
    auto sprites = engine().System<SpriteLibrary>().AllNames();
    auto sounds = GalleryScene::SoundNames(engine());
    // The lower limits keep the loops below from passing on empty or nearly empty lists.
    ASSERT_GT(sprites.size(), 50u) << "the art set is built into the build's resources";
    ASSERT_GT(sounds.size(), 10u);
    for (auto& s : sprites) EXPECT_NE(engine().Find(GalleryScene::ObjectName("Sprite", s)), nullptr) << s;
    for (auto& s : sounds) EXPECT_NE(engine().Find(GalleryScene::ObjectName("Sound", s)), nullptr) << s;
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Sounds/click"), sounds.end());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Music/music_main"), sounds.end());
    EXPECT_EQ(engine().Find("ChineseSample")->GetComponent<Text>()->text, GalleryScene::kChineseSample);
}

TEST_F(Gallery, ScrollsToTheSoundsAndPlaysOneOnClick) {
    auto& input = InputSystem::Of(engine());
    auto* scroll = engine().FindObjectOfType<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // A drag moves the page with the finger.
    input.PushPointerDown({270, 300}, 0, true);
    Step();
    input.PushPointerMove({270, 600}, 0, true);
    Step();
    input.PushPointerUp({270, 600}, 0, true);
    Step();
    // Position 1 is the top of the page, so any value below it proves that the drag moved the
    // content.
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1);
    // The wheel takes it to the end, where the sounds are.
    for (int i = 0; i < 200 && scroll->verticalNormalizedPosition() > 0; ++i) {
        input.PushScroll({270, 300}, {0, -5});
        Step();
    }
    // The loop above gives up after 200 turns, so a wheel that does nothing ends in a failure here
    // and not in a hang.
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 0);
    // Looked up only after the scrolling, since the click needs the button's place on the screen
    // as it is now.
    const DrawCommand& button = Drawn(GalleryScene::ObjectName("Sound", "Sounds/click"));
    ASSERT_NE(button.object, nullptr);
    input.Click(button.bounds.Center());
    Step();
    EXPECT_EQ(engine().System<AudioSystem>().PlayedCount("Sounds/click"), 1u);
    EXPECT_NE(engine().Find("Status")->GetComponent<Text>()->text.find("Playing Sounds/click"),
              std::string::npos);
}

TEST_F(Gallery, ProgramScreenshotShowsTheArtAndBothFaces) {
    // The final 0 keeps a driver already set in the environment; the dummy ones let the program
    // run without a display or sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::path exe = fs::path(TAPFALL_BINARY_DIR) / "src" / "app" / "tapfall";
    ASSERT_TRUE(fs::exists(exe)) << "build the tapfall program first";
    // The process id keeps test processes that run at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("tapfall-gallery-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path shot = dir / "g.png";
    // The single quotes hold a path with spaces together in the shell. Both output streams go to
    // out.txt, which is printed if the program fails.
    std::string cmd = "'" + exe.string() + "' --scene gallery --frames 30 --seed 1 --data-dir '" +
                      dir.string() + "' --screenshot '" + shot.string() + "' > '" +
                      (dir / "out.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    // An exit code exists only if the process ended by itself and not through a signal.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << std::ifstream(dir / "out.txt").rdbuf();
    std::string why;
    auto loaded = LoadPng(shot, &why);
    ASSERT_TRUE(loaded) << why;
    const RgbaImage& png = *loaded;
    ASSERT_EQ(png.w, 540);
    ASSERT_EQ(png.h, 960);

    // The same layout built here tells where things are.
    const Pixel header{43, 54, 92, 255};
    EXPECT_GT(Ink(png, Drawn("Title"), header), 500);
    EXPECT_GT(Ink(png, Drawn("LatinSample"), header), 500);
    EXPECT_GT(Ink(png, Drawn("ChineseSample"), header), 500);
    // The first block's picture shows the sprite's own colours where the sprite is opaque.
    const DrawCommand& picture = Drawn(GalleryScene::ObjectName("Sprite", "Blocks/item_0") + "/Picture");
    auto artLoaded = LoadPng(picture.sprite->file);
    ASSERT_TRUE(artLoaded);
    const RgbaImage& art = *artLoaded;
    int matched = 0, probes = 0;
    for (float u : {0.3f, 0.5f, 0.7f})
        for (float v : {0.3f, 0.5f, 0.7f}) {
            // Here v runs down from the top edge of the art, as picture rows do.
            Pixel a = At(art, int(u * float(art.w)), int(v * float(art.h)));
            // Pixels that are not almost opaque blend with what lies behind them, so their colour
            // on the screen proves nothing.
            if (a.a < 250) continue;
            ++probes;
            int x = int(picture.bounds.x + u * picture.bounds.width);
            // Flips v into the upward box and then back into a picture row. With a box at y 100,
            // height 200 and v 0.5, the point is at 200, which is row 759 of 960.
            int y = png.h - 1 - int(picture.bounds.y + (1 - v) * picture.bounds.height);
            if (Near(At(png, x, y), a, 24)) ++matched;
        }
    EXPECT_GE(probes, 4);
    // One of up to nine probes may miss, which leaves room for scaling at colour edges.
    EXPECT_GE(matched, probes - 1);
    auto [mx, my] = Middle(Drawn(GalleryScene::ObjectName("Sprite", "Blocks/item_0") + "/Picture"), png.h);
    EXPECT_FALSE(Near(At(png, mx, my), header, 10));
    std::error_code ec;
    fs::remove_all(dir, ec);
}
