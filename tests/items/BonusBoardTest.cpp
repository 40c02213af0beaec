// The board queries of the bonus effects: lines, squares, neighbours, random picks and colour clearing.
#include <gtest/gtest.h>

#include <set>

#include "board/Field.h"
#include "items/BonusBoard.h"
#include "support/ItemsFixture.h"

using namespace tapfall;
using tapfall::testing::BonusTest;

namespace {

// Tests the item lists that bonus effects work from, and the calls that destroy lines and colours,
// on small boards with known holes and colours. Each test lays a board through the fixture, wraps
// the field in a BonusBoard and compares the results by position or count. Positions are (x, y),
// where y is the index of the layout's string and x the place in it. Items put back into the pool
// drop out of later queries, which the random-pick test uses to narrow the choice.
class BoardQueries : public BonusTest {
protected:
    static std::vector<engine::Vec2Int> Positions(const std::vector<Item*>& items) {
        std::vector<engine::Vec2Int> out;
        for (Item* i : items) out.push_back(i->pos);
        return out;
    }
};

using V = engine::Vec2Int;

TEST_F(BoardQueries, RowsColumnsAndSquaresListEachItemOnceInTableOrderInsideTheBoard) {
    Field& f = Board({"...", "#..", "..."});
    BonusBoard board(f);
    // The # at (0, 1) is a hole, so row 1 has two items and column 0 goes from row 0 straight to
    // row 2.
    EXPECT_EQ(Positions(board.GetRow(1)), (std::vector<V>{{1, 1}, {2, 1}}));
    EXPECT_EQ(Positions(board.GetColumn(0)), (std::vector<V>{{0, 0}, {0, 2}}));
    EXPECT_TRUE(board.GetRow(7).empty());
    EXPECT_EQ(Positions(board.GetItemsAround({0, 0}, 1)), (std::vector<V>{{0, 0}, {1, 0}, {1, 1}}));
    // A reach of 2 spans 5 x 5 cells, of which the board has 3 x 3; less the hole that makes 8.
    EXPECT_EQ(board.GetItemsAround({1, 1}, 2).size(), 8u);
    auto cross = board.GetItemsCross(*f.GetItem(0, 0));
    EXPECT_EQ(cross[0], nullptr);
    EXPECT_EQ(cross[1], f.GetItem(1, 0));
    EXPECT_EQ(cross[2], nullptr);
    EXPECT_EQ(cross[3], nullptr) << "a hole below";
    // The rectangle is 0.2 units wide and high and centred on the cell's world position, so it
    // touches that one item.
    auto near = board.GetNearItems({-0.1f + f.GetWorldPosition({2, 2}).x, -0.1f + f.GetWorldPosition({2, 2}).y, 0.2f, 0.2f});
    EXPECT_EQ(Positions(near), (std::vector<V>{{2, 2}}));
}

TEST_F(BoardQueries, ThePairsLinesCollapseOntoTheCentreAtTheEdge) {
    Field& f = Board(std::vector<std::string>(4, "...."));
    BonusBoard board(f);
    // The horizontal launch lists whole columns: around x = 1 these are columns 0 to 2, 3 x 4 = 12
    // items. At x = 0 the left column is missing and two remain, 8 items. The vertical launch does
    // the same with rows, here rows 2 and 3.
    EXPECT_EQ(board.GetDoubleRocketLaunchHorizontal({1, 1}).size(), 12u);
    EXPECT_EQ(board.GetDoubleRocketLaunchHorizontal({0, 1}).size(), 8u);
    EXPECT_EQ(board.GetDoubleRocketLaunchVertical({2, 3}).size(), 8u);
    auto h = Positions(board.GetDoubleRocketLaunchHorizontal({3, 0}));
    EXPECT_EQ(h.front(), (V{2, 0})) << "left column first";
    EXPECT_EQ(h.back(), (V{3, 3}));
}

TEST_F(BoardQueries, RandomPicksPreferSpreadItemsAndStopAtTheirBounds) {
    // Every plain block in one row: the first pick is spread, the others come after the 100th attempt.
    Field& f = Board({"......", "......", "......"});
    // Emptying rows 0 and 2 leaves six blocks, all in row 1, so five picks cannot lie in different
    // rows and the spread has to be given up.
    for (int y : {0, 2})
        for (int x = 0; x < 6; ++x) f.GetItem(x, y)->PutBackIntoPool(0);
    auto picks = BonusBoard(f).GetRandomItems(5, true, true);
    ASSERT_EQ(picks.size(), 5u);
    std::set<Item*> distinct;
    for (auto& p : picks) {
        EXPECT_EQ(p->pos.y, 1);
        distinct.insert(p.Get());
    }
    EXPECT_EQ(distinct.size(), 5u);

    Restart();
    Field& full = Board(std::vector<std::string>(6, "......"));
    auto spread = BonusBoard(full).GetRandomItems(5, true, true);
    ASSERT_EQ(spread.size(), 5u);
    std::set<int> rows, cols;
    for (auto& p : spread) {
        rows.insert(p->pos.y);
        cols.insert(p->pos.x);
    }
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_EQ(cols.size(), 5u);
    EXPECT_EQ(BonusBoard(full).GetRandomItems(99, true, false).size(), 36u) << "all there are, after 1000 attempts";
    EXPECT_EQ(BonusBoard(full).GetRandomItems(-3, true, true).size(), 0u);

    Restart();
    Field& bonuses = Board({"..", ".."});
    for (auto& i : bonuses.GetAllItems()) i->PutBackIntoPool(0);
    Put("Bomb", 0, 0);
    // The bomb is the one item left. With the second argument true it does not qualify; with false
    // it is picked, and the result stays at one item although three were asked for.
    EXPECT_TRUE(BonusBoard(bonuses).GetRandomItems(3, true, true).empty()) << "no plain block";
    EXPECT_EQ(BonusBoard(bonuses).GetRandomItems(3, false, true).size(), 1u);
}

TEST_F(BoardQueries, LinesAndAColourAreDestroyedExceptTheItemSpared) {
    Field& f = Board({"....", "....", "...."}, {"0120", "1201", "2012"});
    BonusBoard board(f);
    Item* spared = f.GetItem(2, 1);
    board.DestroyRow(1, spared);
    EXPECT_EQ(Cells()[1], "..o.");
    board.DestroyColumn(0, nullptr);
    EXPECT_EQ(Cells()[0][0], '.');
    Item& red = *f.GetItem(3, 0);
    // Colour 0 started at (0, 0), (3, 0), (2, 1) and (1, 2). The column took the first, so besides
    // the item itself two are left, 2 x 100 = 200. Being spared by DestroyRow gives no protection
    // here.
    board.DestroyColor(red);
    EXPECT_EQ(Cells(), (std::vector<std::string>{".oo.", "....", "..oo"}));
    EXPECT_EQ(ScorePops(), std::vector<int>{200}) << "the other red blocks, the spared one too; the item itself after";
}

}  // namespace
