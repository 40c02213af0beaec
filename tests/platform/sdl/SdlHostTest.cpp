/*
 * Runs the complete SDL host with a hidden window and checks it by the pictures it draws and the
 * engine state it leaves. `Make` builds the host, a camera and a canvas and has to come before
 * `Element`, `Label` or `Frame`, which use them. A test then adds objects, pushes SDL events and
 * calls `Frame` or `Run`, which takes the queued events in. `At`, `Near` and `Ink` read the
 * resulting picture with y running up, whereas mouse events count y from the top.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/InputSystem.h"
#include "engine/InvertedMask.h"
#include "engine/Mask.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
namespace fs = std::filesystem;

namespace {

// A colour with channels from 0 to 255. Alpha is left out, so comparisons ignore it.
struct Pixel {
    int r, g, b;
};

// Expects 32-bit pixels with red in bits 16 to 23, green below it and blue lowest. The position is
// not checked here, so callers must stay inside the picture.
Pixel At(SDL_Surface* s, int x, int yUp) {
    // In a picture 960 high, a `yUp` of 5 is row 954.
    int y = s->h - 1 - yUp;  // the model's y runs up, the picture's down
    // The pitch counts bytes and may include padding, so the row is found in bytes before the
    // pointer is read as pixels.
    auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}

// Compares channel by channel; the tolerance leaves room for rounding in scaling and blending.
bool Near(Pixel p, Pixel q, int tolerance = 12) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance;
}

// Pixels in a screen box (y up) that differ from a colour.
int Ink(SDL_Surface* s, Rect box, Pixel background) {
    int n = 0;
    // The far edges are excluded: a box at y 295 with height 70 covers rows 295 to 364. Parts of
    // the box outside the picture are skipped, and the wide tolerance of 40 leaves faint glyph
    // edges uncounted.
    for (int y = int(box.y); y < int(box.y + box.height); ++y)
        for (int x = int(box.x); x < int(box.x + box.width); ++x)
            if (x >= 0 && y >= 0 && x < s->w && y < s->h && !Near(At(s, x, y), background, 40)) ++n;
    return n;
}

// Keeps all three callbacks in one list, so a test can check their order as well as their number.
struct PauseProbe : Component {
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};

class SdlHostTest : public ::testing::Test {
  protected:
    const Pixel kBackground{0, 0, 128};
    void SetUp() override {
        // The last argument 0 keeps a value that is already set, so a run can choose another
        // driver from outside.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The process id and the test name keep runs that happen side by side out of each other's
        // folders.
        root = fs::temp_directory_path() / ("tapfall-sdl-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "Sprites" / "Test");
        // At 100 pixels per unit the 100-pixel picture is one world unit wide.
        std::ofstream(root / "Sprites" / "manifest.json") << R"({"pixelsPerUnit": 100})";
        // A red picture with a green middle, so a probe can tell where inside it it looks.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 220, 30, 30, 255));
        // Green covers pixels 40 to 59 on both axes, so it ends 10 pixels from the centre and the
        // red 50 pixels from it.
        SDL_Rect mid{40, 40, 20, 20};
        SDL_FillRect(s, &mid, SDL_MapRGBA(s->format, 30, 200, 30, 255));
        ASSERT_EQ(IMG_SavePNG(s, (root / "Sprites" / "Test" / "red.png").string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    void TearDown() override {
        // The host goes before the folder it was given as a resource root.
        host.reset();
        // With an error code the removal reports failure without throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    SdlHost& Make(int64_t frames = 0) {
        SdlHostOptions o;
        o.hidden = true;
        o.vsync = false;
        o.maxFps = 0;
        // `Frame` returns the host's last picture, so the host must keep one for every step.
        o.keepEveryFrame = true;
        o.sound = false;
        o.frames = frames;
        o.engine.openPreferences = false;
        // The temporary root supplies `Test/red`; the game's own roots are added behind it.
        o.engine.resourceRoots = {root};
        for (auto& r : tapfall::testing::GameResourceRoots()) o.engine.resourceRoots.push_back(r);
        host = std::make_unique<SdlHost>(std::move(o));
        host->engine().log().SetPrintLevel(LogLevel::Warning);
        // 960 px high through orthographic size 4.8: 100 pixels per world unit.
        auto& cam = host->engine().CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        auto& c = cam.AddComponent<Camera>();
        // The orthographic size is half the visible height, so 9.6 units fill the 960 pixels.
        c.orthographicSize = 4.8f;
        // Comes out as blue 128, the same colour as `kBackground`.
        c.backgroundColor = {0, 0, 128.f / 255.f, 1};
        canvas = &host->engine().CreateGameObject("Canvas");
        RectTransform::Ensure(*canvas);
        canvas->AddComponent<Canvas>();
        return *host;
    }
    // Lays the element out once with the given position and size. A test that changes anchors or
    // pivot afterwards depends on the layout being done again by the next frame.
    RectTransform& Element(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size) {
        auto& go = host->engine().CreateGameObject(name, &parent);
        auto& rt = go.AddComponent<RectTransform>();
        rt.sizeDelta = size;
        rt.anchoredPosition = pos;
        rt.ApplyLayout();
        return rt;
    }
    Text& Label(const std::string& name, const std::string& text, Vec2 pos, Vec2 size) {
        auto& t = Element(name, *canvas, pos, size).gameObject().AddComponent<Text>();
        t.text = text;
        // In canvas units, which makes about 30 pixels in the 540 x 960 window.
        t.fontSize = 60;
        t.alignment = TextAnchor::MiddleCenter;
        return t;
    }
    // Advances the host by one sixtieth of a second. The picture stays the host's, so tests do not
    // free it.
    SDL_Surface* Frame() {
        host->StepFrame(1.0 / 60);
        return host->lastFrame();
    }
    fs::path root;
    std::unique_ptr<SdlHost> host;
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(SdlHostTest, DrawsSpritesAndBothTextFaces) {
    SdlHost& h = Make();
    EXPECT_EQ(Screen::Of(h.engine()).width(), 540);
    EXPECT_EQ(Screen::Of(h.engine()).height(), 960);
    auto& block = h.engine().CreateGameObject("block");
    // One unit left and two up from the window's centre (270, 480) puts the sprite's centre at
    // pixel (170, 680).
    block.transform().SetPosition({-1, 2, 0});
    block.AddComponent<SpriteRenderer>().sprite = h.engine().System<SpriteLibrary>().Get("Test/red");
    // Canvas units are half pixels on a 540 x 960 window.
    Label("latin", "Hello Tapfall", {0, -300}, {1000, 140});
    Label("chinese", "方块消除", {0, -600}, {1000, 140});

    SDL_Surface* f = Frame();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(Near(At(f, 5, 5), kBackground)) << "cleared to the camera's colour";
    // 30 pixels out on both axes is past the green, which ends at 10, and still inside the red,
    // which ends at 50.
    EXPECT_TRUE(Near(At(f, 270 - 100 - 30, 480 + 200 + 30), {220, 30, 30})) << "the sprite's red edge";
    EXPECT_TRUE(Near(At(f, 270 - 100, 480 + 200), {30, 200, 30}))
        << "the sprite's green middle at its centre";
    // The sprite ends 50 pixels from its centre, so this probe lies 10 pixels beyond it.
    EXPECT_TRUE(Near(At(f, 270 - 100 + 60, 480 + 200), kBackground)) << "nothing beyond its edge";
    // The label's -300 canvas units are 150 pixels below the centre, so the box is centred on y
    // 330.
    EXPECT_GT(Ink(f, {20, 480 - 150 - 35, 500, 70}, kBackground), 300) << "Latin text";
    EXPECT_GT(Ink(f, {20, 480 - 300 - 35, 500, 70}, kBackground), 300) << "Chinese text";
    // Rows 250 to 269 lie between the two labels, whose centres are at y 330 and 180. Ink here
    // would mean a misplaced or oversized line.
    EXPECT_EQ(Ink(f, {20, 480 - 230, 500, 20}, kBackground), 0) << "nothing between the lines";
    // Chinese comes from the CJK face, Latin from the named one.
    EXPECT_EQ(h.drawer().text().FaceFor("Quicksand-Bold", U'方'), "wqy-microhei");
    EXPECT_EQ(h.drawer().text().FaceFor("Quicksand-Bold", U'Q'), "Quicksand-Bold");
}

TEST_F(SdlHostTest, SyntheticMouseClickThroughSdlRunsTheButton) {
    SdlHost& h = Make();
    // In pixels the button is 200 by 100, centred 350 below the middle, so it spans x 170 to 370.
    auto& rt = Element("button", *canvas, {0, -700}, {400, 200});
    rt.gameObject().AddComponent<Image>().color = {1, 1, 0, 1};
    auto& button = rt.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick += [&] { ++clicks; };
    Frame();
    // The button's middle: window x 270, y 480 + 350 (SDL counts from the top).
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = 270;
        e.button.y = 480 + 350;
        e.button.windowID = SDL_GetWindowID(h.window());
        // SDL returns 1 when the event was queued and 0 when a filter dropped it.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Press and release arrive within the same frame and must still make one click.
    Frame();
    EXPECT_EQ(clicks, 1);
    // A click beside it does nothing.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    // Left of the button's edge at 170, while y 830 is the button's middle: the miss is in x
    // alone.
    down.button.x = 20;
    down.button.y = 830;
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(SdlHostTest, KeysFocusAndQuitReachTheEngine) {
    SdlHost& h = Make();
    auto& probe = h.engine().CreateGameObject("probe").AddComponent<PauseProbe>();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    Frame();
    // Asked straight after the frame that took the key in, before another step runs.
    EXPECT_TRUE(InputSystem::Of(h.engine()).GetKeyDown("Escape"));
    // SDL copies an event when it is pushed, so the same variable can be changed and pushed again.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Focus gain and quit are both waiting in the queue, so the run delivers the resume first and
    // then ends by the quit.
    EXPECT_EQ(h.Run(), 0);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"pause", "resume", "quit"}));
}

TEST_F(SdlHostTest, ResizeUpdatesTheScreenAndTheLayout) {
    SdlHost& h = Make();
    auto& corner = Element("corner", *canvas, {0, 0}, {100, 100});
    // With anchor and pivot both at the top right and no offset, the element's corner lies on the
    // window's corner at any window size.
    corner.anchorMin = corner.anchorMax = {1, 1};
    corner.pivot = {1, 1};
    corner.gameObject().AddComponent<Image>().color = {1, 1, 1, 1};
    Frame();
    SDL_SetWindowSize(h.window(), 800, 600);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // Pushed by hand so that the test does not depend on the video driver reporting the new size
    // itself.
    SDL_PushEvent(&resized);
    SDL_Surface* f = Frame();
    EXPECT_EQ(Screen::Of(h.engine()).width(), 800);
    EXPECT_EQ(Screen::Of(h.engine()).height(), 600);
    // Asserted, because the probe at (795, 595) would read outside a narrower picture.
    ASSERT_EQ(f->w, 800);
    EXPECT_TRUE(Near(At(f, 795, 595), {255, 255, 255})) << "the corner element follows the top-right corner";
}

TEST_F(SdlHostTest, MasksClipAndInvertedMasksDimAroundTheirHole) {
    Make();
    auto& hole = Element("hole", *canvas, {0, 0}, {200, 200});
    // An opaque square picture: a shaped hole (where the renderer can cut one) looks as a plain one.
    hole.gameObject().AddComponent<Image>().sprite = host->engine().System<SpriteLibrary>().Get("Test/red");
    // The picture gives the mask its shape without being drawn; otherwise its red would show in
    // the hole where the background is expected below.
    hole.gameObject().AddComponent<Mask>().showMaskGraphic = false;
    // A child of the mask, large enough for the whole window. The `InvertedMask` makes it draw
    // outside the parent's shape instead of inside.
    auto& dim = Element("dim", hole.gameObject(), {0, 0}, {1080, 1920});
    // Half-transparent black halves what lies below it, so the background's blue 128 becomes 64.
    dim.gameObject().AddComponent<Image>().color = {0, 0, 0, 0.5f};
    dim.gameObject().AddComponent<InvertedMask>();
    // The bar is 300 by 30 pixels, wider than the hole and lower, so probes can tell clipping from
    // dimming.
    auto& inside = Element("inside", hole.gameObject(), {0, 0}, {600, 60});
    inside.gameObject().AddComponent<Image>().color = {1, 1, 1, 1};
    SDL_Surface* f = Frame();
    // The hole is 100 pixels square at the middle of the window.
    EXPECT_TRUE(Near(At(f, 270, 480), {255, 255, 255})) << "inside the mask";
    EXPECT_TRUE(Near(At(f, 270 + 45, 480), {255, 255, 255}));
    // 60 pixels out is past the hole's edge at 50 but within the bar's 150, so an unclipped bar
    // would be white here.
    EXPECT_TRUE(Near(At(f, 270 + 60, 480), {0, 0, 64})) << "clipped at the mask, and dimmed there";
    // 40 pixels up is still inside the hole but above the bar, which ends at 15.
    EXPECT_TRUE(Near(At(f, 270, 480 + 40), kBackground)) << "the hole is not dimmed";
    EXPECT_TRUE(Near(At(f, 10, 10), {0, 0, 64}));
}

TEST_F(SdlHostTest, FrameCountEndsTheRunWithAScreenshot) {
    SdlHostOptions o;
    o.hidden = true;
    o.maxFps = 0;
    o.vsync = false;
    o.frames = 3;
    // The `shot` folder does not exist yet, so the host has to create it before saving.
    o.screenshot = root / "shot" / "last.png";
    o.engine.openPreferences = false;
    // A host of its own, without the camera and canvas from `Make`. It is destroyed at the end of
    // the test, before the teardown removes the folder.
    SdlHost h(std::move(o));
    EXPECT_EQ(h.Run(), 0);
    EXPECT_EQ(h.framesDrawn(), 3);
    SDL_Surface* png = IMG_Load((root / "shot" / "last.png").string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    SDL_FreeSurface(png);
}
