// Falling and refill: where items land (holes, fixed items, overlays, wide items, blocked columns),
// how they glide there frame by frame, the pause while the level is won, retargets on the way, and
// the items that must reach the bottom.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "board/Field.h"
#include "board/Item.h"
#include "board/MatchFixture.h"
#include "board/Square.h"
#include "engine/Animator.h"

using namespace tapfall;
using tapfall::testing::MatchBoard;
using tapfall::testing::MatchOverlay;
using engine::Vec2;
using engine::Vec2Int;

namespace {

// Opens gaps in a board and follows how items close them. The cell table and Item::pos switch to
// the destination as soon as a fall is prepared, while the drawn position follows frame by frame
// and the falling flag stays set until landing; the tests compare these two views. Some call
// PrepareFallItems or FallAndGenerateItems for a single pass, others call Play and let the running
// level do the falling and refilling. In a single pass the gaps must be made first, and the engine
// stepped afterwards, before an item can be expected at rest.
class Falling : public MatchBoard {
protected:
    // Sends blocks straight to the pool without DestroyItemStart, so gaps appear without its rules
    // on moves, overlays and neighbours; empty cells are skipped.
    void Clear(std::initializer_list<Vec2Int> cells) {
        for (Vec2Int c : cells)
            if (Item* i = At(c.x, c.y)) i->PutBackIntoPool(0);
    }
    bool AnyFalling() {
        for (auto& i : field().GetAllItems())
            if (i->falling) return true;
        return false;
    }
    // A board on which no fall has begun yet counts as settled too, so a test that relies on the
    // running level first gives it time to start one.
    bool Settle(double maxSeconds = 5) {
        return RunUntil([&] { return !AnyFalling(); }, maxSeconds);
    }
    Vec2 SquareOf(Vec2Int c) { return field().GetSquare(c)->GetWorldPosition(); }
    // At rest, in its cell, drawn on its square.
    void ExpectRestingAt(Item& item, Vec2Int c, const char* what) {
        EXPECT_EQ(item.pos, c) << what;
        EXPECT_EQ(At(c.x, c.y), &item) << what;
        EXPECT_FALSE(item.falling) << what;
        // Zero means that no chain of falls is running; a retarget on the way keeps the value, and
        // coming to rest clears it.
        EXPECT_EQ(item.startTimeGlobal, 0.f) << what;
        EXPECT_NEAR(item.transform().position().x, SquareOf(c).x, 1e-4) << what;
        EXPECT_NEAR(item.transform().position().y, SquareOf(c).y, 1e-4) << what;
    }
};

// W covers two cells side by side, T has to reach the bottom row, and O has the fall and bounce
// animations that the retarget test reads.
constexpr const char* kLegend = R"({"S": {"type": 2, "template": "Prefabs/TestStone"},
                                    "T": {"type": 2, "template": "Prefabs/TestToy"},
                                    "W": {"type": 2, "template": "Prefabs/MatchWide"},
                                    "O": {"type": 2, "template": "Prefabs/MatchBouncy"}})";

TEST_F(Falling, ABlockFallsThroughHolesToTheLowestFreeCellAboveWhatStopsIt) {
    Field& f = LoadLevel(Rows({"..", "##", "..", "#.", "..", ".."}), 6);
    Item& first = *At(0, 0);
    Item& second = *At(1, 0);
    // Column 0 is now free at rows 2 and 4, with holes at 1 and 3, so its top block goes to 4,
    // above the one in row 5. Column 1 has one hole, at 1, and is free at 2 and 3, so its block
    // stops at 3.
    Clear({{0, 2}, {0, 4}, {1, 2}, {1, 3}});
    f.PrepareFallItems();
    // The cell table shows the destination at once, the item still being up there.
    EXPECT_EQ(first.pos, (Vec2Int{0, 4})) << "through both holes, above the block in the bottom row";
    EXPECT_EQ(second.pos, (Vec2Int{1, 3})) << "through the hole to the first free cell, above the block below";
    EXPECT_EQ(At(0, 0), nullptr);
    EXPECT_TRUE(first.falling);
    EXPECT_NEAR(first.transform().position().y, SquareOf({0, 0}).y, 1e-4);
    ASSERT_TRUE(Settle());
    ExpectRestingAt(first, {0, 4}, "first");
    ExpectRestingAt(second, {1, 3}, "second");
}

TEST_F(Falling, FixedItemsAndFixedOverlaysHoldTheirColumnWhileLooseOverlaysLetBlocksIn) {
    Field& f = LoadLevel(Rows({"...", "S..", "...", "..."}, kLegend), 6);
    // Column 0: a stone. Column 1: a block under a fixed overlay. Column 2: a loose overlay on an empty cell.
    EXPECT_EQ(At(0, 2), nullptr) << "generated blocks below a fixed item start empty";
    MatchOverlay& ice = Overlay(1, 1);
    ice.fixed = true;
    Item& held = *At(1, 1);
    Item& above = *At(1, 0);
    MatchOverlay& bubble = Overlay(2, 2, true);
    bubble.touch = false;
    Item& top = *At(2, 0);
    Item& middle = *At(2, 1);
    // Rows 2 and 3 of column 2 are now empty, the loose overlay having no block under it. The
    // middle block goes from 1 to 3 and the top one from 0 to 2, which leaves two cells to refill.
    // In column 1 rows 2 and 3 are open as well, but nothing passes the fixed overlay.
    Clear({{1, 2}, {1, 3}, {2, 3}});
    Play();
    // Gives the running level time to notice the gaps; without it Settle could find nothing
    // falling and return at once.
    RunSeconds(0.15);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(At(0, 2), nullptr);
    EXPECT_EQ(At(0, 3), nullptr) << "refill stops at the stone";
    ExpectRestingAt(held, {1, 1}, "under fixed ice");
    ExpectRestingAt(above, {1, 0}, "above it");
    EXPECT_EQ(At(1, 2), nullptr);
    ExpectRestingAt(middle, {2, 3}, "through the loose overlay's cell");
    ExpectRestingAt(top, {2, 2}, "into the loose overlay's cell");
    EXPECT_FALSE(top.touchable) << "it takes the overlay's touch rule when it lands";
    EXPECT_NE(At(2, 0), nullptr);
    EXPECT_NE(At(2, 1), nullptr) << "and the column is refilled above";
    (void)f;
}

TEST_F(Falling, AWideItemFallsOnlyAsFarAsBothColumnsAreFree) {
    // The stone holds row 2 of the first column; the cell below it starts empty.
    Field& f = LoadLevel(Rows({"W..", "...", "S..", "..."}, kLegend), 6);
    Item& wide = *At(0, 0);
    ASSERT_EQ(At(1, 0), &wide);
    ASSERT_EQ(At(0, 3), nullptr);
    // Row 1 is now free in both columns, row 2 only in column 1. Row 3 is free in both but lies
    // past the stone, so the search must stop at the first row that does not fit instead of taking
    // the deepest free one.
    Clear({{0, 1}, {1, 1}, {1, 2}, {1, 3}});
    f.PrepareFallItems();
    EXPECT_EQ(wide.pos, (Vec2Int{0, 1})) << "row 2 is only half free, though row 3 is free";
    EXPECT_EQ(At(0, 1), &wide);
    EXPECT_EQ(At(1, 1), &wide);
    EXPECT_EQ(At(0, 0), nullptr);
    EXPECT_EQ(At(1, 0), nullptr);
    ASSERT_TRUE(Settle());
    // The item is drawn midway between its two squares, though pos names the left one.
    const Vec2 mid = (SquareOf({0, 1}) + SquareOf({1, 1})) * 0.5f;
    EXPECT_NEAR(wide.transform().position().x, mid.x, 1e-4);
    EXPECT_NEAR(wide.transform().position().y, mid.y, 1e-4);
    // With the stone gone, rows 2 and 3 are free in both columns. The fall must release both old
    // cells in row 1 and leave nothing behind in row 2.
    Clear({{0, 2}});
    f.PrepareFallItems();
    EXPECT_EQ(wide.pos, (Vec2Int{0, 3}));
    EXPECT_EQ(At(1, 3), &wide);
    EXPECT_EQ(At(0, 1), nullptr);
    EXPECT_EQ(At(1, 2), nullptr);
}

TEST_F(Falling, ABlockedColumnIsNeitherCompactedNorRefilledUntilTheBlockerHasGone) {
    Field& f = LoadLevel(Rows({"..", "..", ".."}), 6);
    Item& open = *At(0, 0);
    Item& held = *At(1, 0);
    Clear({{0, 2}, {1, 2}});
    auto& rocket = engine().CreateGameObject("Passing rocket");
    f.blockColumn[1] = &rocket;
    // Only newly made blocks are returned: column 0 lost one block and yields one, in row 0, after
    // its other two have each moved down a row.
    auto made = f.FallAndGenerateItems();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->pos, (Vec2Int{0, 0}));
    EXPECT_EQ(open.pos, (Vec2Int{0, 1}));
    EXPECT_EQ(held.pos, (Vec2Int{1, 0}));
    EXPECT_EQ(At(1, 2), nullptr);
    EXPECT_FALSE(held.falling);
    // An inactive object counts as gone, although blockColumn still holds it during the second
    // pass.
    rocket.SetActive(false);
    made = f.FallAndGenerateItems();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->pos, (Vec2Int{1, 0}));
    EXPECT_EQ(held.pos, (Vec2Int{1, 1}));
}

TEST_F(Falling, RemovedBlocksAreReplacedByBlocksGlidingDownAndNewOnesDroppingInFromAbove) {
    Field& f = LoadLevel(Rows({"....", "....", "....", "....", "...."}), 6);
    Paint({"0123", "1230", "2011", "3021", "0031"});
    Play();
    Step();
    Item& a = *At(1, 0);
    Item& b = *At(1, 1);
    const Matches* g = GroupAt(1, 2);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->items.size(), 4u) << "the zeros of column 1 and their neighbour";
    // Goes over a copy of the references, so that changes to the group during destruction cannot
    // upset the loop.
    for (auto& m : std::vector<engine::Ref<Item>>(g->items)) m->DestroyItemStart(false, 0, false, "", true);
    // World y grows upwards while rows count downwards, so this is the upper edge, and the y of a
    // falling block shrinks.
    const float top = f.worldRect.y + f.worldRect.height;

    std::map<Item*, float> lastY;
    std::map<Item*, float> firstY;
    const double dt = 1.0 / 60.0;
    float fastest = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 4; ++x) {
                Item* i = At(x, y);
                if (!i) continue;
                const float now = i->transform().position().y;
                // The first position seen is kept for each item; a new block is recognised later
                // by having started above the upper edge.
                if (!firstY.count(i)) firstY[i] = now;
                if (lastY.count(i)) {
                    EXPECT_LE(now, lastY[i] + 1e-5f) << "blocks only move down";
                    fastest = std::max(fastest, lastY[i] - now);
                }
                lastY[i] = now;
            }
    }
    // No jumps: at most the curve's speed (plus the growth of the curve) for one frame.
    EXPECT_LT(fastest, float(35 * dt));
    // At 60 frames a second the two bounds are 35 / 60 = 0.58 and 5 / 60 = 0.083 units in a frame.
    EXPECT_GT(fastest, float(5 * dt)) << "they did move";
    EXPECT_FALSE(AnyFalling());
    int fresh = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x) {
            Item* i = At(x, y);
            ASSERT_NE(i, nullptr) << "full again at " << x << "," << y;
            ExpectRestingAt(*i, {x, y}, "every block on its square");
            if (firstY[i] > top) ++fresh;
        }
    EXPECT_EQ(fresh, 4) << "as many new blocks as were removed, each starting above the board";
    // Column 1 lost the three zeros in rows 2 to 4, so both blocks above sink three rows, from 0
    // to 3 and from 1 to 4; the fourth gap is at the bottom of column 0.
    EXPECT_EQ(a.pos, (Vec2Int{1, 3}));
    EXPECT_EQ(b.pos, (Vec2Int{1, 4}));
}

TEST_F(Falling, FallingItemsStopWhileTheLevelIsWonAndMoveOnFromThere) {
    Field& f = LoadLevel(Rows({".", ".", ".", ".", ".", "."}), 6);
    Item& block = *At(0, 0);
    Clear({{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});
    f.PrepareFallItems();
    Context().state = GameState::Playing;
    Step(8);
    const float at = block.transform().position().y;
    ASSERT_LT(at, SquareOf({0, 0}).y - 0.1f);
    Context().state = GameState::Win;
    // Thirty frames are half a second. If that time counted towards the fall, the first frame
    // afterwards would make up for it in one leap, which the 0.6 limit below is there to catch.
    Step(30);
    EXPECT_FLOAT_EQ(block.transform().position().y, at);
    EXPECT_TRUE(block.falling);
    EXPECT_EQ(block.pos, (Vec2Int{0, 5})) << "the table shows its destination meanwhile";
    Context().state = GameState::Playing;
    Step();
    const float step = at - block.transform().position().y;
    EXPECT_GT(step, 0.f);
    EXPECT_LT(step, 0.6f) << "no jump over the time it stood still";
    ASSERT_TRUE(Settle());
    ExpectRestingAt(block, {0, 5}, "after the pause");
}

TEST_F(Falling, CellsOpeningBelowMidFlightSendTheItemDeeperWithoutAStop) {
    Field& f = LoadLevel(Rows({"O", ".", ".", ".", ".", "."}, kLegend), 6);
    Item& block = *At(0, 0);
    Clear({{0, 1}, {0, 2}});
    f.PrepareFallItems();
    ASSERT_EQ(block.pos, (Vec2Int{0, 2}));
    auto* animator = block.animator.Get();
    ASSERT_NE(animator, nullptr);
    Step();
    EXPECT_TRUE(animator->IsInState("fall") || animator->IsInState("falling")) << animator->CurrentStateName();
    const float chain = block.startTimeGlobal;
    // Opened after a single frame, while the block is still near the top and its target is row 2.
    Clear({{0, 3}, {0, 4}, {0, 5}});
    bool retargetedInFlight = false;
    for (int frame = 0; frame < 120 && block.falling; ++frame) {
        Step();
        // Row 5 as the target while the block is still drawn above row 2 proves that the change
        // came in flight and not on landing.
        if (block.pos.y == 5 && block.transform().position().y > SquareOf({0, 2}).y + 1e-3f) retargetedInFlight = true;
        if (block.falling) {
            EXPECT_EQ(block.startTimeGlobal, chain) << "one chain of falls";
        }
        EXPECT_FALSE(animator->IsInState("bounce")) << "no landing on the way";
    }
    EXPECT_TRUE(retargetedInFlight) << "the deeper place was found before it reached the first one";
    ExpectRestingAt(block, {0, 5}, "at the bottom");
    // The landing animation is looked for one frame after the block has come to rest.
    Step();
    EXPECT_TRUE(animator->IsInState("bounce")) << animator->CurrentStateName();

    // Cells that open in the last part of the flight are taken on landing, still without a stop.
    Restart();
    Field& g = LoadLevel(Rows({"O", ".", ".", ".", ".", "."}, kLegend), 6);
    Item& late = *At(0, 0);
    Clear({{0, 1}, {0, 2}});
    g.PrepareFallItems();
    const float from = SquareOf({0, 0}).y, to = SquareOf({0, 2}).y;
    // y shrinks on the way down, so this waits for the last fifth of the distance from row 0 to
    // row 2.
    ASSERT_TRUE(RunUntil([&] { return late.transform().position().y < from + (to - from) * 0.8f; }, 2));
    ASSERT_TRUE(late.falling);
    const float lateChain = late.startTimeGlobal;
    Clear({{0, 3}, {0, 4}, {0, 5}});
    for (int frame = 0; frame < 120 && late.pos.y != 5; ++frame) {
        Step();
        // The flag must not drop even in the frame that reaches row 2, or the block would stop
        // there and begin a second fall.
        ASSERT_TRUE(late.falling) << "it goes on from the landing";
        EXPECT_EQ(late.startTimeGlobal, lateChain);
    }
    ASSERT_TRUE(Settle());
    ExpectRestingAt(late, {0, 5}, "at the bottom");
}

TEST_F(Falling, AnItemThatMustReachTheBottomGoesWhenItLandsOnTheBottomSquare) {
    Field& f = LoadLevel(Rows({"TT", "..", ".."}, kLegend), 6);
    Item& toy = *At(0, 0);
    Item& other = *At(1, 0);
    ASSERT_TRUE(f.GetSquare(0, 2)->bottom);
    std::vector<Item*> tapped;
    Context().onActivate = [&](Item& i) { tapped.push_back(&i); };
    // The first toy gets a free way to the bottom, row 2; the second gains only row 1 and rests on
    // the block below it.
    Clear({{0, 1}, {0, 2}, {1, 1}});
    f.PrepareFallItems();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(toy.gameObject().activeSelf()) << "destroyed on the bottom square";
    EXPECT_EQ(At(0, 2), nullptr);
    EXPECT_EQ(tapped, std::vector<Item*>{&toy}) << "and handed to the tap handling";
    ASSERT_FALSE(Context().spriteReports.empty());
    EXPECT_EQ(Context().spriteReports.back().item.Get(), &toy) << "it counts for its target";
    ExpectRestingAt(other, {1, 1}, "a toy above the bottom row stays");
    // The handler refers to the local vector, and the context outlives this test body.
    Context().onActivate = nullptr;
}

TEST_F(Falling, TheRefillLoopWaitsForABonusToAppearAndDrawsTheColumnSpeeds) {
    Field& f = LoadLevel(Rows({"...", "..."}), 6);
    Play();
    Context().bonusAnimating = true;
    Context().fallSpeed = 12;
    Clear({{1, 1}});
    // Half a second is over three times the 0.15 s that is enough for the refill further down, so
    // a cell still empty is due to the waiting.
    RunSeconds(0.5);
    EXPECT_EQ(At(1, 1), nullptr) << "nothing falls while a bonus appears";
    Context().bonusAnimating = false;
    RunSeconds(0.15);
    EXPECT_NE(At(1, 1), nullptr);
    ASSERT_EQ(f.speedColumns.size(), 3u);
    // There is one speed for each column, at least the context's fall speed and less than 5 above
    // it: 12 gives values from 12 up to 17.
    for (float s : f.speedColumns) {
        EXPECT_GE(s, 12.f);
        EXPECT_LT(s, 17.f);
    }
    EXPECT_FALSE(f.IsBottom({0, 1}, {1, 1})) << "no item needs the bottom: no arrows";
}

}  // namespace
