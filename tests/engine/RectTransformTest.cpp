/*
 * Checks canvas layout by building small interface trees and comparing the result with sums done
 * by hand. The expected numbers rest on a 1080 x 1920 reference size and centred default pivots,
 * so changing either default breaks them. Box comparisons build a render list first, because that
 * build lays the canvas out again after a pivot, window or Transform change. The later tests go
 * the other way: a moved Transform is read back as an anchored position, and a screen point is
 * mapped into an element's own space.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PresentationHelpers.h"
#include "engine/RenderList.h"
#include "engine/Screen.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using namespace tapfall::testing;

namespace {
class RectTransforms : public EngineTest {
  protected:
    // Corners 0 and 2 are the bottom left and top right, so their difference is the element's size
    // only while it is not rotated.
    Rect ScreenBox(const RectTransform& rt) {
        RenderList list;
        list.Build(engine());  // lays the canvases out for the current screen
        Vec2 c[4];
        EXPECT_TRUE(rt.GetScreenCorners(c));
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
};

void ExpectRect(Rect a, Rect b, float eps = 0.01f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.width, b.width, eps);
    EXPECT_NEAR(a.height, b.height, eps);
}
}  // namespace

TEST_F(RectTransforms, CanvasScaleMatchesWidthAndHeightHalfway) {
    auto& canvas = MakeCanvas(engine());
    struct Case {
        int w, h;
        float scale;
    };
    // With the default match the scale is the geometric mean of the two ratios to the reference:
    // 2160 x 1920 gives sqrt(2 * 1) and 1080 x 2400 gives sqrt(1 * 1.25).
    for (Case c : {Case{1080, 1920, 1}, Case{540, 960, 0.5f}, Case{2160, 1920, std::sqrt(2.f)},
                   Case{1080, 2400, std::sqrt(1.25f)}}) {
        Screen::Of(engine()).SetSize(c.w, c.h);
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h;
        Vec2 size = canvas.RootSize();
        EXPECT_NEAR(size.x * c.scale, float(c.w), 1e-2);
        EXPECT_NEAR(size.y * c.scale, float(c.h), 1e-2);
    }
    // At 0 the height ratio drops out, leaving 2160 / 1080 = 2.
    canvas.matchWidthOrHeight = 0;
    Screen::Of(engine()).SetSize(2160, 1920);
    EXPECT_NEAR(canvas.ScaleFactor(), 2, 1e-4) << "matching the width only";
}

TEST_F(RectTransforms, AnchorsFollowTheWindowAtTwoSizes) {
    auto& canvas = MakeCanvas(engine());
    auto& topRight =
        MakeElement(engine(), "topRight", canvas.gameObject(), {1, 1}, {1, 1}, {200, 100}, {-20, -30});
    // MakeElement has already laid the element out with the old pivot; the build inside ScreenBox
    // applies this one.
    topRight.pivot = {1, 1};
    auto& header = MakeElement(engine(), "header", canvas.gameObject(), {0, 1}, {1, 1}, {-40, 300}, {0, 0});
    header.pivot = {0.5f, 1};
    auto& inner = MakeElement(engine(), "inner", header.gameObject(), {0, 0}, {0.5f, 1}, {-10, -10});
    auto& centre =
        MakeElement(engine(), "centre", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {50, 0});

    ExpectRect(ScreenBox(topRight), {1080 - 20 - 200, 1920 - 30 - 100, 200, 100});
    ExpectRect(ScreenBox(header), {20, 1620, 1040, 300});
    // Half the header's 1040 is 520, and the size delta takes off 10. The remaining 510 is centred
    // in that half, so it starts 5 units right of the header's edge at 20.
    ExpectRect(ScreenBox(inner), {25, 1625, 510, 290});
    ExpectRect(ScreenBox(centre), {540, 910, 100, 100});

    // A wider, shorter window: scale sqrt(1440/1080 * 1200/1920); edges stay on their anchors.
    Screen::Of(engine()).SetSize(1440, 1200);
    float s = std::sqrt(1440.f / 1080.f * 1200.f / 1920.f);
    ExpectRect(ScreenBox(topRight), {1440 - (20 + 200) * s, 1200 - (30 + 100) * s, 200 * s, 100 * s});
    ExpectRect(ScreenBox(header), {20 * s, 1200 - 300 * s, 1440 - 40 * s, 300 * s});
    ExpectRect(ScreenBox(inner), {25 * s, 1200 - 295 * s, (1440 - 40 * s) / 2 - 10 * s, 290 * s});
    ExpectRect(ScreenBox(centre), {720, 600 - 50 * s, 100 * s, 100 * s});
    EXPECT_NEAR(centre.rect().width, 100, 1e-4) << "canvas units do not change";
}

TEST_F(RectTransforms, TransformMovesAreTakenIntoTheAnchoredPosition) {
    auto& canvas = MakeCanvas(engine());
    auto& box = MakeElement(engine(), "box", canvas.gameObject(), {0, 0}, {0, 0}, {100, 100}, {60, 70});
    EXPECT_EQ(box.transform().localPosition().xy(), (Vec2{-540 + 60, -960 + 70}))
        << "relative to the canvas pivot";
    // A tween moves the Transform: the layout keeps the move.
    box.transform().Translate({10, 5, 0});
    // The build is wanted for its layout pass, which turns the move into an anchored position of
    // 60 + 10, 70 + 5.
    ScreenBox(box);
    EXPECT_EQ(box.anchoredPosition, (Vec2{70, 75}));
    box.SetAnchoredPosition({0, 0});
    EXPECT_EQ(box.transform().position().xy(), (Vec2{0, 0})) << "overlay world units are screen pixels";
    // An offset moves its own corner only.
    box.SetOffsetMax({200, 300});
    // The minimum corner stays at -50, so the size becomes 200 + 50 by 300 + 50.
    EXPECT_EQ(box.sizeDelta, (Vec2{250, 350}));
    EXPECT_EQ(box.offsetMin(), (Vec2{-50, -50}));
    EXPECT_EQ(box.offsetMax(), (Vec2{200, 300}));
    box.SetSizeWithCurrentAnchors(0, 50);
    EXPECT_NEAR(box.rect().width, 50, 1e-4);
}

TEST_F(RectTransforms, ScreenPointsMapIntoTurnedAndScaledElements) {
    auto& canvas = MakeCanvas(engine());
    auto& box = MakeElement(engine(), "box", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    box.transform().SetLocalRotation(90);
    box.transform().SetLocalScale(2);
    Vec2 local;
    // Undoing the quarter turn sends up to local +x, and undoing the scale halves the distance:
    // 150 pixels become 75.
    ASSERT_TRUE(box.ScreenPointToLocalPoint({540, 960 + 150}, local));
    EXPECT_NEAR(local.x, 75, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    // 190 pixels are 95 local units: inside the half width of 100, but outside the half height of
    // 50.
    EXPECT_TRUE(box.ContainsScreenPoint({540, 960 + 190}));
    EXPECT_FALSE(box.ContainsScreenPoint({540 + 190, 960})) << "the long side now runs up the screen";
}
