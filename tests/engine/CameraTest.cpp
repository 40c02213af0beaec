/*
 * Checks how an orthographic camera maps between world units and screen pixels, and which camera
 * counts as the main one. The expected values are worked out from the view height and the screen
 * size, with the screen's origin at the bottom left and y pointing up. The z of a screen point is
 * its distance in front of the camera.
 */
#include <gtest/gtest.h>

#include "PresentationHelpers.h"
#include "engine/Camera.h"
#include "engine/Screen.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using namespace tapfall::testing;

namespace {
class Cameras : public EngineTest {};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(Cameras, ScreenAndWorldPointsConvertBothWays) {
    // 13.6 is half the view height of the game's portrait camera: 1920 px / 27.2 units.
    auto& cam = MakeCamera(engine(), 13.6f, {2, -3, -10});
    // About 70.59 pixels per world unit.
    const float ppu = 1920.f / 27.2f;
    EXPECT_NEAR(cam.PixelsPerUnit(), ppu, 1e-3);
    // The camera's own x and y land in the middle of the 1080 x 1920 screen, and the plane z = 0
    // lies 10 in front of a camera at z = -10.
    ExpectNear(cam.WorldToScreenPoint({2, -3, 0}), {540, 960, 10});
    ExpectNear(cam.WorldToScreenPoint({3, -1, 0}), {540 + ppu, 960 + 2 * ppu, 10});
    ExpectNear(cam.ScreenToWorldPoint({0, 0, 10}), {2 - 540 / ppu, -3 - 960 / ppu, 0});
    // A depth of 0 gives the camera's own plane, z = -10. The top edge is at -3 + 13.6 = 10.6.
    ExpectNear(cam.ScreenToWorldPoint({0, 1920, 0}), {2 - 540 / ppu, 10.6f, -10});
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-7.5f, 11, 0}, Vec3{100, -40, 0}})
        ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p);
    Rect view = cam.WorldViewRect();
    EXPECT_NEAR(view.height, 27.2f, 1e-3);
    EXPECT_NEAR(view.width, 27.2f * 1080 / 1920, 1e-3);
}

TEST_F(Cameras, FollowTheScreenSizeViewportAndRotation) {
    auto& cam = MakeCamera(engine(), 5);
    Screen::Of(engine()).SetSize(1920, 1080);
    EXPECT_NEAR(cam.aspect(), 16.f / 9.f, 1e-5);
    ExpectNear(cam.ViewportToWorldPoint({1, 1, 10}), {5 * 16.f / 9.f, 5, 0});
    cam.rect = {0.5f, 0, 0.5f, 1};  // the right half of the screen
    // The viewport now spans 960 to 1920 px, so its centre is at 1440.
    ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {1440, 540, 10});
    cam.rect = {0, 0, 1, 1};
    cam.transform().SetRotation(90);
    // Turned a quarter to the left, the camera's up is the world's -x.
    Vec3 s = cam.WorldToScreenPoint({-1, 0, 0});
    EXPECT_NEAR(s.x, 960, 1e-3);
    // 1080 px over a view height of 10 units is 108 px per unit.
    EXPECT_NEAR(s.y, 540 + 108, 1e-3);
}

TEST_F(Cameras, MainIsTheTaggedCameraOfThisEngine) {
    EXPECT_EQ(Camera::Main(engine()), nullptr);
    auto& other = engine().CreateGameObject("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(engine()), &other) << "without a tagged camera the first one serves";
    auto& main = MakeCamera(engine());
    EXPECT_EQ(Camera::Main(engine()), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(engine()), &other);
    main.SetEnabled(true);
    // The tagged camera goes with its object, so the untagged one has to serve again.
    engine().Destroy(main.gameObject());
    Step();
    EXPECT_EQ(Camera::Main(engine()), &other);
    // A second engine has its own cameras.
    HeadlessHost second;
    EXPECT_EQ(Camera::Main(second.engine()), nullptr);
    engine().MakeCurrent();
}
