// The frame around the playable cells: side pieces, outer and inner corners, and the backgrounds.
#include <gtest/gtest.h>

#include <map>

#include "board/Field.h"
#include "board/Square.h"
#include "engine/SpriteRenderer.h"
#include "support/BoardFixture.h"

using namespace tapfall;
using tapfall::testing::BoardTest;
using engine::Vec2;
using engine::Vec3;

namespace {

class SquareBorders : public BoardTest {
protected:
    struct Piece {
        Vec2 offset;  // from the cell centre
        float rotation;
        Vec2 size;
        bool inner;
    };
    // The frame pieces of one square by name.
    std::map<std::string, Piece> PiecesOf(int x, int y) {
        Square& s = *field().GetSquare(x, y);
        std::map<std::string, Piece> out;
        for (auto* child : s.transform().children()) {
            auto& go = child->gameObject();
            if (go.name == "Sprite") continue;
            Piece p{child->position().xy() - s.GetWorldPosition(), child->localRotation(), {}, false};
            if (auto* r = go.GetComponent<engine::SpriteRenderer>()) p.size = r->size;
            if (auto* inner = child->Find("Inner")) p.inner = inner->gameObject().activeSelf();
            out[go.name] = p;
        }
        return out;
    }
    static std::string Names(const std::map<std::string, Piece>& m) {
        std::string s;
        for (auto& [n, p] : m) s += (s.empty() ? "" : " ") + n;
        return s;
    }
};

void ExpectNear(Vec2 a, Vec2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
}

TEST_F(SquareBorders, AOneByOneBoardHasFourSidesAndFourOuterCorners) {
    LoadLevel(Rows({"."}));
    Step();
    auto pieces = PiecesOf(0, 0);
    EXPECT_EQ(Names(pieces), "Bottom Left LeftBottom LeftTop Right RightBottom RightTop Top");
    // Pitch 1: sides on the edge midpoints, corners on the cell corners; the far sides are turned.
    struct Want {
        const char* name;
        Vec2 offset;
        float rotation;
    };
    const Want want[] = {{"Left", {-0.5f, 0}, 0},          {"Right", {0.5f, 0}, 180},
                         {"Top", {0, 0.5f}, -90},          {"Bottom", {0, -0.5f}, 90},
                         {"LeftTop", {-0.5f, 0.5f}, 0},    {"RightTop", {0.5f, 0.5f}, -90},
                         {"LeftBottom", {-0.5f, -0.5f}, 90}, {"RightBottom", {0.5f, -0.5f}, 180}};
    for (const Want& w : want) {
        const Piece& p = pieces[w.name];
        ExpectNear(p.offset, w.offset, w.name);
        EXPECT_FLOAT_EQ(p.rotation, w.rotation) << w.name;
        EXPECT_FALSE(p.inner) << w.name;
    }
    // With both diagonals open a side piece keeps the template's length (the game's side templates).
    EXPECT_EQ(pieces["Left"].size, (Vec2{1, 7.5f}));
    EXPECT_EQ(pieces["Top"].size, (Vec2{1, 5}));
}

TEST_F(SquareBorders, AHoleMakesItsNeighboursDrawSidesAndInnerCorners) {
    LoadLevel(Rows({"...", ".#.", "..."}));
    Step();
    // Cells next to the hole close it with a side piece, shortened where the frame turns at an inner corner.
    EXPECT_EQ(Names(PiecesOf(1, 0)), "Bottom Top");
    EXPECT_EQ(PiecesOf(1, 0)["Bottom"].size, (Vec2{1, 1.8f}));
    EXPECT_EQ(PiecesOf(0, 1)["Right"].size, (Vec2{1, 1.5f}));
    ExpectNear(PiecesOf(0, 1)["Right"].offset, {0.5f, 0}, "right of (0, 1)");
    // The corner cells draw the concave joins around the hole.
    auto corner = PiecesOf(0, 0);
    EXPECT_EQ(Names(corner), "InnerRightBottom Left LeftTop Top");
    EXPECT_TRUE(corner["InnerRightBottom"].inner);
    EXPECT_FLOAT_EQ(corner["InnerRightBottom"].rotation, 0);
    ExpectNear(corner["InnerRightBottom"].offset, {0.5f, -0.5f}, "inner corner of (0, 0)");
    struct Want {
        int x, y;
        const char* name;
        float rotation;
        Vec2 offset;
    };
    const Want joins[] = {{2, 0, "InnerLeftBottom", -90, {-0.5f, -0.5f}},
                          {0, 2, "InnerRightTop", 90, {0.5f, 0.5f}},
                          {2, 2, "InnerLeftTop", 180, {-0.5f, 0.5f}}};
    for (const Want& w : joins) {
        auto p = PiecesOf(w.x, w.y);
        ASSERT_TRUE(p.count(w.name)) << w.name << " at " << w.x << "," << w.y << ": " << Names(p);
        EXPECT_TRUE(p[w.name].inner);
        EXPECT_FLOAT_EQ(p[w.name].rotation, w.rotation) << w.name;
        ExpectNear(p[w.name].offset, w.offset, w.name);
    }
    // The hole itself: no background, no sides, and no joins, its diagonals being playable.
    EXPECT_EQ(Names(PiecesOf(1, 1)), "");
    EXPECT_FALSE(field().GetSquare(1, 1)->sprite->activeSelf());
}

TEST_F(SquareBorders, ASidePieceRunsTowardsTheOpenDiagonal) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Vec2 size;
        float shiftY;
    };
    const Case cases[] = {
        {"both diagonals playable", {"...", "#..", "..."}, {1, 1.5f}, 0},
        {"upper-left open", {"#..", "#..", "..."}, {1, 3}, 0.3f},
        {"lower-left open", {"...", "#..", "#.."}, {1, 3}, -0.3f},
        {"both open", {"#..", "#..", "#.."}, {1, 7.5f}, 0},
    };
    for (const Case& c : cases) {
        Restart();
        LoadLevel(Rows(c.rows));
        Step();
        auto p = PiecesOf(1, 1);
        ASSERT_TRUE(p.count("Left")) << c.name;
        EXPECT_EQ(p["Left"].size, c.size) << c.name;
        ExpectNear(p["Left"].offset, {-0.5f, c.shiftY}, c.name);
    }
    // A top piece moves sideways towards its open diagonal in the same way.
    Restart();
    LoadLevel(Rows({"##.", "...", "..."}));
    Step();
    auto top = PiecesOf(1, 1);
    ASSERT_TRUE(top.count("Top"));
    EXPECT_EQ(top["Top"].size, (Vec2{1, 3}));
    ExpectNear(top["Top"].offset, {-0.2f, 0.5f}, "top of (1, 1)");
    auto open = PiecesOf(0, 1);
    ASSERT_TRUE(open.count("Top"));
    EXPECT_EQ(open["Top"].size, (Vec2{1, 5}));
    ExpectNear(open["Top"].offset, {0, 0.5f}, "top of (0, 1)");
}

}  // namespace
