// The grid of a level: squares, cell tables, geometry and the start-up sequence.
#include <gtest/gtest.h>

#include "board/Field.h"
#include "board/Item.h"
#include "board/Square.h"
#include "support/BoardFixture.h"

using namespace tapfall;
using tapfall::testing::BoardTest;
using tapfall::testing::TemplatePool;
using engine::Vec2;
using engine::Vec2Int;
using engine::Vec3;

namespace {

// Builds small levels from rows of text and checks what the grid made of them through its tables
// and queries. LoadLevel runs the start-up and returns the Field, and Step lets frames pass. In
// the rows a dot is a playable cell, a hash is a hole and a letter is looked up in the legend.
// Cells are (x, y) with y growing downwards, stored at index x + width * y. A test that loads a
// second level calls Restart first.
class FieldGrid : public BoardTest {};

constexpr const char* kLegend = R"({"S": {"type": 2, "template": "Prefabs/TestStone"},
                                    "D": {"type": 2, "template": "Blocks/Item", "color": 2},
                                    "B": {"type": 2, "template": "Prefabs/TestBig"},
                                    "T": {"type": 2, "template": "Prefabs/TestToy"},
                                    "J": {"type": 2, "template": "Blocks/TestJoker"}})";

TEST_F(FieldGrid, LaysOutEveryCellHolesIncludedAndCentresTheGridOnThePivot) {
    // The pivot is kept away from the origin so that a grid centred on zero would fail the checks
    // on the rectangle's centre.
    MakeScene({2, -1, 0});
    Field& f = LoadLevel(Rows({".#.", "..."}), 3);
    ASSERT_EQ(f.size, (Vec2Int{3, 2}));
    ASSERT_EQ(f.squares.size(), 6u);
    ASSERT_EQ(f.items.size(), 6u);
    ASSERT_EQ(f.overlapItems.size(), 6u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            Square* s = f.squares[size_t(x + 3 * y)].Get();
            ASSERT_NE(s, nullptr) << x << "," << y;
            EXPECT_EQ(s->gameObject().name, "Square_" + std::to_string(x) + "_" + std::to_string(y));
            EXPECT_EQ(s->pos, (Vec2Int{x, y}));
            EXPECT_EQ(s->transform().localPosition(), f.SetSquarePosition(x, y, s->size));
            EXPECT_EQ(s->CanMoveIn(), !(x == 1 && y == 0));
            // Every playable cell starts with a block in one of the level's colours; the hole has none.
            Item* item = f.GetItem(x, y);
            EXPECT_EQ(item != nullptr, s->CanMoveIn()) << x << "," << y;
            if (item) {
                EXPECT_GE(item->Color(), 0);
                EXPECT_LT(item->Color(), 3);
                EXPECT_EQ(item->pos, (Vec2Int{x, y}));
                EXPECT_EQ(item->transform().position().xy(), s->GetWorldPosition());
            }
        }
    // Row 0 is the top row; the rectangle covers the hole too and is centred on the pivot.
    EXPECT_GT(f.GetSquare(0, 0)->GetWorldPosition().y, f.GetSquare(0, 1)->GetWorldPosition().y);
    EXPECT_LT(f.GetSquare(0, 0)->GetWorldPosition().x, f.GetSquare(1, 0)->GetWorldPosition().x);
    EXPECT_FLOAT_EQ(f.worldRect.width, 3.f);
    EXPECT_FLOAT_EQ(f.worldRect.height, 2.f);
    EXPECT_NEAR(f.worldRect.Center().x, 2.f, 1e-5);
    EXPECT_NEAR(f.worldRect.Center().y, -1.f, 1e-5);
    EXPECT_EQ(f.worldRect, f.GetWorldRect()) << "the stored rectangle is where the grid stands";
    EXPECT_EQ(Context().state, GameState::Prepare);

    Step();
    EXPECT_FALSE(f.GetSquare(1, 0)->sprite->activeSelf()) << "a hole draws no background";
    EXPECT_TRUE(f.GetSquare(0, 0)->sprite->activeSelf());
    EXPECT_EQ(f.GetSquare(0, 0)->sprite->transform().position(), Vec3(f.GetSquare(0, 0)->GetWorldPosition()));
}

// With the third argument true, x and y are clamped separately: in this 4 by 3 grid (-3, 99)
// becomes (0, 2) and (7, -1) becomes (3, 0). Without it the answer is null.
TEST_F(FieldGrid, CellQueriesOutsideTheGridAnswerNullOrTheClampedSquare) {
    Field& f = LoadLevel(Rows({"....", "....", "...."}));
    EXPECT_EQ(f.GetSquare(-3, 99, true), f.GetSquare(0, 2));
    EXPECT_EQ(f.GetSquare(7, -1, true), f.GetSquare(3, 0));
    EXPECT_EQ(f.GetSquare(-3, 99), nullptr);
    EXPECT_EQ(f.GetSquare(Vec2Int{4, 0}), nullptr);
    EXPECT_EQ(f.GetItem(-1, 0), nullptr);
    EXPECT_EQ(f.GetItem(0, 3), nullptr);
    EXPECT_FALSE(f.IsInsideField({4, 1}));
    EXPECT_TRUE(f.IsInsideField({3, 2}));
    for (int i = 0; i < 12; ++i) {
        // Index and cell convert both ways: 6 gives (6 % 4, 6 / 4) = (2, 1), and the item there
        // reports 2 + 4 * 1 = 6 again.
        Vec2Int p = f.GetPosition(nullptr, i);
        EXPECT_EQ(p, (Vec2Int{i % 4, i / 4}));
        EXPECT_EQ(f.GetIndex(*f.GetItem(p)), i);
    }
}

// The result has four fixed slots, so a neighbour outside the grid is filled with kNoCell instead
// of being left out, and the slot alone tells the direction. Up means y - 1: from (1, 1) it is (1,
// 0).
TEST_F(FieldGrid, CrossVectorsAreLeftRightUpDownWithTheSentinelOutside) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Vec2Int pos;
        std::array<Vec2Int, 4> expect;
    };
    const Vec2Int no = Field::kNoCell;
    const Case cases[] = {
        {"corner", {"...", "...", "..."}, {0, 0}, {{no, {1, 0}, no, {0, 1}}}},
        {"middle", {"...", "...", "..."}, {1, 1}, {{{0, 1}, {2, 1}, {1, 0}, {1, 2}}}},
        {"bottom right", {"...", "...", "..."}, {2, 2}, {{{1, 2}, no, {2, 1}, no}}},
        {"one by one", {"."}, {0, 0}, {{no, no, no, no}}},
    };
    for (const Case& c : cases) {
        Restart();
        Field& f = LoadLevel(Rows(c.rows));
        EXPECT_EQ(f.GetCrossVectors(c.pos), c.expect) << c.name;
    }
}

// The letter marks the top-left cell of the big item, which reaches one cell to the right and one
// down. The four table entries from (1, 1) to (2, 2) point to the same object.
TEST_F(FieldGrid, AnItemOfTwoByTwoStandsInFourCellsAndIsDrawnAtTheirMean) {
    Field& f = LoadLevel(Rows({"....", ".B..", "....", "...B"}, kLegend));
    Item* big = f.GetItem(1, 1);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->gameObject().name, "TestBig");
    for (Vec2Int c : {Vec2Int{1, 1}, Vec2Int{2, 1}, Vec2Int{1, 2}, Vec2Int{2, 2}}) EXPECT_EQ(f.GetItem(c), big);
    Vec2 mean = (f.GetWorldPosition({1, 1}) + f.GetWorldPosition({2, 1}) + f.GetWorldPosition({1, 2}) +
                 f.GetWorldPosition({2, 2})) / 4.f;
    EXPECT_EQ(big->transform().position().xy(), mean);
    EXPECT_EQ(f.GetItem(3, 1)->gameObject().name, "Item");
    // The blocks that stood there went back to the pool; the item is listed once.
    int bigs = 0;
    // The bool adds 0 or 1. One big item stands in four cells and the other in one, so a list that
    // kept repeats would give 5 here.
    for (auto& i : f.GetAllItems()) bigs += i->gameObject().name == "TestBig";
    EXPECT_EQ(bigs, 2);
    // In the bottom-right corner only its own cell lies inside the grid.
    Item* corner = f.GetItem(3, 3);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->gameObject().name, "TestBig");
    // The mean covers only the cells inside the grid; with a single one it is that cell's own
    // position.
    EXPECT_EQ(corner->transform().position().xy(), f.GetWorldPosition({3, 3}));
    EXPECT_NE(f.GetItem(2, 3), corner);
}

TEST_F(FieldGrid, FillItemsArrayWritesInsideTheGridAndCanHandTheOldItemsBack) {
    Field& f = LoadLevel(Rows({"...", "...", "..."}));
    Item* a = f.GetItem(1, 1);
    Item* b = f.GetItem(2, 2);
    // The 2 by 2 area starting at (2, 2) sticks out of the 3 by 3 grid, so only (2, 2) is written.
    // The entry at (1, 1) is not cleared, which leaves a in two cells for the next step.
    f.FillItemsArray(a, 2, 2, {2, 2}, false);
    EXPECT_EQ(f.GetItem(2, 2), a);
    EXPECT_TRUE(b->gameObject().activeSelf()) << "without destroyItems the old item is only overwritten";
    Item* c = f.GetItem(0, 0);
    f.FillItemsArray(c, 1, 1, {1, 1}, true);
    EXPECT_EQ(f.GetItem(1, 1), c);
    EXPECT_FALSE(a->gameObject().activeSelf());
    // Only (1, 1) was overwritten, yet the second entry of a has to go too, or the table would
    // keep pointing to an inactive item.
    EXPECT_NE(f.GetItem(2, 2), a) << "a removed item leaves none of its cells behind";
    f.FillItemsArray(nullptr, 0, 0, {3, 1}, false);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(f.GetItem(x, 0), nullptr);
}

TEST_F(FieldGrid, UnknownTemplatesAndHolesMakeNoItem) {
    Field& f = LoadLevel(Rows({".#", ".."}));
    auto& pool = *engine().FindObjectOfType<TemplatePool>();
    const int made = pool.made;
    EXPECT_EQ(f.CreateItem("Item", 1, {1, 0}), nullptr);
    EXPECT_EQ(pool.made, made) << "a hole does not even ask the pool";
    EXPECT_EQ(f.GetItem(1, 0), nullptr);

    Item* before = f.GetItem(0, 0);
    // A template that cannot be found must leave the cell as it was, so the old item may not be
    // removed before the new one exists.
    EXPECT_EQ(f.CreateItem("NoSuchThing", 0, {0, 0}), nullptr);
    EXPECT_EQ(f.GetItem(0, 0), before);
    bool logged = false;
    for (auto& line : engine().log().Lines())
        logged = logged || (line.level == engine::LogLevel::Error && line.text == "NoSuchThing not found in pool");
    EXPECT_TRUE(logged);
}

TEST_F(FieldGrid, ASecondFieldDestroysItsOwnObject) {
    Field& f = LoadLevel(Rows({".."}));
    auto& other = engine().CreateGameObject("Second Field");
    other.AddComponent<Field>();
    Step();
    EXPECT_EQ(Field::Instance(engine()), &f);
    EXPECT_EQ(engine().Find("Second Field"), nullptr);
}

// The stone at (1, 0) blocks its column, so the start-up leaves (1, 1) and (1, 3) empty. The D
// block at (1, 2) is placed all the same and keeps the colour 2 given in the legend.
TEST_F(FieldGrid, AFixedObstacleLeavesTheCellsBelowItEmptyExceptTheDesignersItems) {
    Field& f = LoadLevel(Rows({".S.", "...", ".D.", "..."}, kLegend));
    EXPECT_EQ(ColourRows()[0][1], '-');
    EXPECT_EQ(f.GetItem(1, 1), nullptr);
    ASSERT_NE(f.GetItem(1, 2), nullptr);
    EXPECT_TRUE(f.GetItem(1, 2)->premadeFromEditor);
    EXPECT_EQ(f.GetItem(1, 2)->Color(), 2);
    EXPECT_EQ(f.GetItem(1, 3), nullptr);
    for (int y = 0; y < 4; ++y) {
        EXPECT_NE(f.GetItem(0, y), nullptr);
        EXPECT_NE(f.GetItem(2, y), nullptr);
    }
    // Here -1 means that there is no cell to refill. Column 1 does have empty cells, but they lie
    // under the stone; column 0 gives the same answer because it is full.
    EXPECT_EQ(f.GetBottomEmptySquare(1), -1) << "refill stops at the obstacle";
    EXPECT_EQ(f.GetBottomEmptySquare(0), -1);
}

// The toy T switches the marks on; the second level has none and gets neither flags nor arrows.
// The mark goes to the lowest playable cell, not to the last row: column 0 ends in a hole at (0,
// 2), so (0, 1) is marked.
TEST_F(FieldGrid, ArrowsMarkTheLowestPlayableCellOfEachColumnOnlyWhenAnItemMustReachTheBottom) {
    Field& f = LoadLevel(Rows({".T.#", "...#", "#..#"}, kLegend));
    Step();
    auto arrowOf = [&](int x, int y) { return f.GetSquare(x, y)->transform().Find("Arrow"); };
    EXPECT_TRUE(f.GetSquare(0, 1)->bottom);
    EXPECT_TRUE(f.GetSquare(1, 2)->bottom);
    EXPECT_TRUE(f.GetSquare(2, 2)->bottom);
    int bottoms = 0;
    for (auto& s : f.squares) bottoms += s->bottom;
    EXPECT_EQ(bottoms, 3) << "a column of holes gets none";
    ASSERT_NE(arrowOf(0, 1), nullptr);
    EXPECT_EQ(arrowOf(0, 0), nullptr);
    Square& s = *f.GetSquare(0, 1);
    Vec3 p = arrowOf(0, 1)->localPosition();
    EXPECT_NEAR(p.x, s.sprite->transform().localPosition().x, 1e-5);
    EXPECT_NEAR(p.y, s.sprite->transform().localPosition().y - 0.8f, 1e-5);

    Restart();
    Field& plain = LoadLevel(Rows({"..", ".."}));
    Step();
    for (auto& sq : plain.squares) {
        EXPECT_FALSE(sq->bottom);
        EXPECT_EQ(sq->transform().Find("Arrow"), nullptr);
    }
}

}  // namespace
