// The camera fit: zoom until the board fills its screen area, fly over it, start the level; shakes.
#include <gtest/gtest.h>

#include "board/CameraHandler.h"
#include "board/Field.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "support/BoardFixture.h"

using namespace tapfall;
using tapfall::testing::BoardTest;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

// Loads a board, steps the engine until the state moves from Prepare to PrepareTutorial, and
// compares the handler's screen rectangle with the field's worldRect. The hook that receives the
// camera object builds a canvas with one area, puts the handler on that object and gives it the
// area to fill. Once the flight is over, savepos holds the camera's resting place, and the shake
// test measures against it.
class CameraFit : public BoardTest {
protected:
    void BeforeField(engine::GameObject& cam) override {
        auto& canvasObject = engine().CreateGameObject("Canvas");
        canvasObject.AddComponent<engine::Canvas>();
        engine::RectTransform::Ensure(canvasObject);
        auto& area = engine().CreateGameObject("BoardArea", &canvasObject);
        auto& rt = engine::RectTransform::Ensure(area);
        // A zero size delta leaves the area to its anchors alone: 0.9 of the width and 0.6 of the
        // height, so 972 x 1152 of a 1080 x 1920 screen.
        rt.SetAnchors({0.05f, 0.2f}, {0.95f, 0.8f});
        rt.SetSizeDelta({0, 0});
        handler_ = &cam.AddComponent<CameraHandler>();
        handler_->rect = &rt;
    }
    CameraHandler& handler() { return *handler_; }

private:
    engine::Ref<CameraHandler> handler_;
};

TEST_F(CameraFit, ZoomsUntilTheBoardFillsItsAreaThenFliesOverItAndStartsTheLevel) {
    struct Case {
        const char* name;
        int screenW, screenH;
        std::vector<std::string> rows;
        bool heightBound;
    };
    // Which side binds follows from the shapes. The portrait area is 972 / 1152 = 0.84 wide per
    // unit of height: 6 x 8 blocks (0.75) are narrower, so height binds, and 8 x 3 (2.67) are
    // wider, so width binds. On 1920 x 1080 the area has 2.67 and 3 x 2 blocks only 1.5, so height
    // binds again.
    const Case cases[] = {
        {"tall board on a portrait screen", 1080, 1920, {"......", "......", "......", "......", "......", "......", "......", "......"}, true},
        {"wide board on a portrait screen", 1080, 1920, {"........", "........", "........"}, false},
        {"small board on a landscape screen", 1920, 1080, {"...", "..."}, true},
        // Steps of a fixed size jump across the 0.1 tolerance for this one; the fit must still end.
        {"a board the first zoom steps overshoot", 1080, 1920, std::vector<std::string>(9, "......"), true},
    };
    for (const Case& c : cases) {
        Restart();
        engine::Screen::Of(engine()).SetSize(c.screenW, c.screenH);
        MakeScene({3, 2, 0});
        EXPECT_FLOAT_EQ(camera().transform().position().x, -1000) << c.name;
        EXPECT_FLOAT_EQ(camera().transform().position().z, -10) << c.name;
        Field& f = LoadLevel(Rows(c.rows));
        ASSERT_TRUE(RunUntil([&] { return Context().state == GameState::PrepareTutorial; }, 20)) << c.name;

        const Rect board = f.worldRect, area = handler().ScreenRect();
        EXPECT_GE(area.width, board.width - 0.1f) << c.name;
        EXPECT_GE(area.height, board.height - 0.1f) << c.name;
        if (c.heightBound)
            EXPECT_NEAR(area.height, board.height, 0.1f) << c.name;
        else
            EXPECT_NEAR(area.width, board.width, 0.1f) << c.name;
        EXPECT_NEAR(area.Center().x, board.Center().x, 1e-3) << c.name;
        EXPECT_NEAR(area.Center().y, board.Center().y, 1e-3) << c.name;
        EXPECT_EQ(handler().savepos, camera().transform().position()) << c.name;
        EXPECT_FLOAT_EQ(camera().transform().position().z, -10) << c.name;
    }
}

TEST_F(CameraFit, TheFlightTakesThreeSecondsAndTheLevelWaitsForIt) {
    LoadLevel(Rows({"....", "....", "...."}));
    // The camera waits at x -1000 before the flight, so passing -999 marks its start.
    ASSERT_TRUE(RunUntil([&] { return camera().transform().position().x > -999; }, 30));
    const double started = engine().time().time;
    EXPECT_EQ(Context().state, GameState::Prepare);
    ASSERT_TRUE(RunUntil([&] { return Context().state == GameState::PrepareTutorial; }, 10));
    // The clock is read just after the first movement; the tolerance covers the bit already flown.
    EXPECT_NEAR(engine().time().time - started, CameraHandler::kFlightSeconds, 0.05);
}

TEST_F(CameraFit, AShakeEndsWhereTheCameraRestsAndIgnoresAShakeDuringIt) {
    LoadLevel(Rows({"...", "..."}));
    ASSERT_TRUE(RunUntil([&] { return Context().state == GameState::PrepareTutorial; }, 30));
    const Vec3 rest = handler().savepos;
    handler().Shake();
    EXPECT_TRUE(handler().shake);
    handler().Shake();
    bool moved = false;
    for (int i = 0; i < 6; ++i) {
        Step();
        // Gathered over six frames, since a shaking camera may pass through its resting place on
        // any one of them.
        moved = moved || camera().transform().position() != rest;
    }
    EXPECT_TRUE(moved);
    RunSeconds(0.3);
    EXPECT_FALSE(handler().shake);
    // Compared exactly, so that repeated shakes cannot add up to a drift.
    EXPECT_EQ(camera().transform().position(), rest);
}

}  // namespace
