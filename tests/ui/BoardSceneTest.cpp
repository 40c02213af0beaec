// A level laid out with the game's templates and pool, checked through what would be drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "board/CameraHandler.h"
#include "board/Field.h"
#include "board/Item.h"
#include "board/Square.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/RectTransform.h"
#include "engine/RenderList.h"
#include "support/BoardFixture.h"
#include "ui/ObjectPooler.h"
#include "ui/UiComponents.h"

using namespace tapfall;
using engine::Rect;
using engine::Vec2;
using engine::Vec2Int;
using engine::Vec3;

namespace {

// Fixture that puts a whole board under a UI canvas, so a test can compare what is drawn with the
// level's layout. The base class calls the overrides to fill its scene: the pool goes on a root
// object, and the camera is tied to a rectangle of the canvas before the field exists. The test
// then builds a render list and turns its screen quads back into world positions with the helpers
// here.
class BoardScene : public tapfall::testing::BoardTest {
protected:
    // A virtual call made while the base is being constructed cannot reach the override in this
    // class, so the UI kinds are registered by a call from this body.
    BoardScene() : BoardTest({tapfall::testing::TestData("ui/scene")}) { MoreKinds(engine().registry()); }
    void MoreKinds(engine::ComponentRegistry& r) override { RegisterUiComponents(r); }
    void MakePool(engine::GameObject& root) override { root.AddComponent<ObjectPooler>(); }
    void BeforeField(engine::GameObject& cam) override {
        auto& canvasObject = engine().CreateGameObject("Canvas");
        canvasObject.AddComponent<engine::Canvas>();
        engine::RectTransform::Ensure(canvasObject);
        auto& area = engine().CreateGameObject("BoardArea", &canvasObject);
        area_ = &engine::RectTransform::Ensure(area);
        // With a zero size delta the anchors alone fix the area: 92% of the canvas width and 64%
        // of its height.
        area_->SetAnchors({0.04f, 0.18f}, {0.96f, 0.82f});
        area_->SetSizeDelta({0, 0});
        cam.AddComponent<CameraHandler>().rect = area_;
    }
    Rect AreaOnScreen() {
        // Corners 0 and 2 are opposite ones, so their difference gives the width and height in
        // screen pixels.
        Vec2 c[4];
        EXPECT_TRUE(area_->GetScreenCorners(c));
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    Vec2 WorldOf(Vec2 screen) { return camera().ScreenToWorldPoint({screen.x, screen.y, 0}).xy(); }
    // The midpoint of a diagonal is the centre even when the quad is rotated, as frame pieces and
    // arrows may be.
    static Vec2 Centre(const engine::DrawCommand& d) { return (d.quad[0] + d.quad[2]) / 2.f; }

private:
    engine::Ref<engine::RectTransform> area_;
};

// Seven columns by eight rows, the first string being the top row. '#' is a hole, and the T at
// column 3 of row 0 is bound to the toy template by the JSON in the test.
const std::vector<std::string> kRows = {"#..T..#", ".......", ".......", "...#...",
                                        ".......", ".......", "#.....#", "##...##"};

TEST_F(BoardScene, SquaresFramesArrowsAndItemsAreDrawnWhereTheLevelPutsThemInsideTheBoardArea) {
    Field& f = LoadLevel(Rows(kRows, R"({"T": {"type": 2, "template": "Prefabs/TestToy"}})"), 5);
    ASSERT_TRUE(RunUntil([&] { return Context().state == GameState::PrepareTutorial; }, 30));
    Step();
    engine::RenderList list;
    list.Build(engine());
    const int w = f.size.x, h = f.size.y;
    // The bounds are tested before the row is indexed. Anything outside the board counts as a
    // hole, so the outer rim and the inner holes follow the same rule below.
    auto playable = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && kRows[size_t(y)][size_t(x)] != '#'; };

    // Backgrounds for the playable cells only; every item drawn over its own square.
    int lastSquare = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Square& s = *f.GetSquare(x, y);
            // A negative index means the sprite is not in the list, which is what a hole must
            // give.
            const int at = list.IndexOf(*s.sprite);
            EXPECT_EQ(at >= 0, playable(x, y)) << x << "," << y;
            lastSquare = std::max(lastSquare, at);
            Item* item = f.GetItem(x, y);
            ASSERT_EQ(item != nullptr, playable(x, y)) << x << "," << y;
            if (!item) continue;
            auto* marker = item->GetComponent<PoolBehaviour>();
            ASSERT_NE(marker, nullptr) << "the board's items come from the pool";
            EXPECT_EQ(marker->itemName, x == 3 && y == 0 ? "TestToy" : "Item");
            const auto* drawn = list.Find(*item->sr.at(0));
            ASSERT_NE(drawn, nullptr) << x << "," << y;
            // The drawn quad is taken back from the screen to the world, so the check covers the
            // camera as well as the item's transform.
            const Vec2 centre = WorldOf(Centre(*drawn));
            EXPECT_NEAR(centre.x, s.GetWorldPosition().x, 0.02) << x << "," << y;
            EXPECT_NEAR(centre.y, s.GetWorldPosition().y, 0.02) << x << "," << y;
        }
    // This needs its own pass, because lastSquare is the highest background index only after every
    // cell has been visited.
    for (auto& i : f.GetAllItems()) EXPECT_GT(list.IndexOf(*i->sr.at(0)), lastSquare) << "items draw above the board";

    // The frame: a side piece on every edge between a playable cell and an empty one, and no other.
    std::set<std::pair<int, int>> wantSides;  // edge midpoints in half cells
    std::vector<Vec2> drawnSides;             // piece centres in cells
    // Doubling the cell and adding the direction keeps edge midpoints whole: the top edge of cell
    // (0,1) is {0, 1}, meaning (0, 0.5), and its left edge is {-1, 2}, meaning (-0.5, 1).
    const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (playable(x, y))
                for (auto& d : dirs)
                    if (!playable(x + d[0], y + d[1])) wantSides.insert({2 * x + d[0], 2 * y + d[1]});
    const Vec2 origin = f.GetWorldPosition({0, 0});
    int corners = 0, inner = 0, arrows = 0;
    std::set<int> arrowColumns;
    for (const auto& cmd : list.commands()) {
        if (!cmd.object || !cmd.sprite) continue;
        const std::string& name = cmd.sprite->name;
        const Vec2 p = WorldOf(Centre(cmd));
        // World y grows upwards while rows count downwards, hence the swapped subtraction. One
        // world unit is one cell.
        const Vec2 cell{(p.x - origin.x), (origin.y - p.y)};  // in cells from the top-left centre, y down
        const auto* parent = cmd.object->transform().parent();
        // Side pieces count only when they hang directly on a square; the same sprite used
        // elsewhere is ignored.
        const bool onSquare = parent && parent->gameObject().GetComponent<Square>();
        if (name == "Board/border_side" && onSquare) {
            drawnSides.push_back(cell);
        } else if (name == "Board/corner_outer") {
            ++corners;
        } else if (name == "Board/corner_inner") {
            ++inner;
        } else if (name == "Board/arrow") {
            ++arrows;
            // 0.8 below the centre of the lowest playable cell of its column.
            const int x = int(std::lround(cell.x));
            // Climbs from the last row to the first playable cell. Column 0 has holes in rows 7
            // and 6, so bottom is 5 and its arrow belongs at 5.8; column 3 keeps row 7 and gets
            // 7.8.
            int bottom = h - 1;
            while (!playable(x, bottom)) --bottom;
            EXPECT_NEAR(cell.y, bottom + 0.8f, 0.02) << "arrow of column " << x;
            arrowColumns.insert(x);
        }
    }
    // A piece may be pushed along its edge towards an open diagonal, never off the edge.
    EXPECT_EQ(drawnSides.size(), wantSides.size());
    for (auto [hx, hy] : wantSides) {
        // Exactly one of hx and hy is odd, and an odd hx marks an edge between horizontal
        // neighbours. The test is against 0 because -1 % 2 is -1 in C++.
        const bool vertical = hx % 2 != 0;
        const Vec2 mid{hx / 2.f, hy / 2.f};
        auto onEdge = [&](Vec2 p) {
            // Position across the edge is held tightly, while along it up to 0.31 of a cell is
            // allowed.
            const float across = vertical ? p.x - mid.x : p.y - mid.y, along = vertical ? p.y - mid.y : p.x - mid.x;
            return std::abs(across) < 0.02f && std::abs(along) < 0.31f;
        };
        EXPECT_EQ(std::count_if(drawnSides.begin(), drawnSides.end(), onEdge), 1) << "edge " << mid.x << "," << mid.y;
    }
    EXPECT_EQ(arrows, w);
    // The set drops repeats, so this shows that the arrows stand in different columns.
    EXPECT_EQ(arrowColumns.size(), size_t(w));
    // Two at each top corner hole make 4, and three steps on each side of the bottom make 6.
    EXPECT_EQ(corners, 10) << "the board's corners, the corner holes and the stepped bottom";
    EXPECT_EQ(inner, 10) << "two at the top holes, four round the middle hole, four at the stepped bottom";

    // The camera fit: the whole board lies inside its area of the screen and fills it one way.
    const Rect area = AreaOnScreen();
    // The limits start inside out, so the first square replaces all four.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& s : f.squares) {
        Vec3 lo = camera().WorldToScreenPoint(Vec3(s->GetWorldPosition() - Vec2{0.5f, 0.5f}));
        Vec3 hi = camera().WorldToScreenPoint(Vec3(s->GetWorldPosition() + Vec2{0.5f, 0.5f}));
        x0 = std::min(x0, lo.x), y0 = std::min(y0, lo.y), x1 = std::max(x1, hi.x), y1 = std::max(y1, hi.y);
    }
    // A tenth of a cell, expressed in pixels.
    const float pixelsPerUnit = camera().PixelsPerUnit(), slack = 0.1f * pixelsPerUnit;
    EXPECT_GE(x0, area.x - slack);
    EXPECT_LE(x1, area.x + area.width + slack);
    EXPECT_GE(y0, area.y - slack);
    EXPECT_LE(y1, area.y + area.height + slack);
    // Only one axis has to match, since the board keeps its proportions and may leave room on the
    // other.
    EXPECT_TRUE(std::abs((x1 - x0) - area.width) < slack || std::abs((y1 - y0) - area.height) < slack);
}

}  // namespace
