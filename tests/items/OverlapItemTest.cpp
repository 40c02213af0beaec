// Overlays: laid over an item, taps passed to the item under them, removed with that item (which goes
// too only with destroyWithItem), and removed once even when their own obstacle rule hits them again.
#include <gtest/gtest.h>

#include "ObstacleFixture.h"
#include "board/Square.h"
#include "items/OverlapItem.h"

using namespace tapfall;
using tapfall::testing::ObstacleTest;

namespace {

// Each test loads a 2 x 2 level with one overlay over the block at (0, 0), then taps, hits or
// removes one of the two and checks both. Ice and bubble run through the same steps with different
// expected results. Removal is checked in several places, since the overlay has to leave the
// field's lookup and the square as well as become inactive.
class Overlays : public ObstacleTest {
  protected:
    // A 2 x 2 board with the overlay over the block at (0, 0).
    OverlapItem& LoadWith(const std::string& overlay) {
        // The overlay's name is spliced into the level's JSON, so "Ice" gives the template
        // "Blocks/Ice" for the cell marked O.
        Load(Rows({"O.", ".."}, R"({"O": {"type": 3, "template": "Blocks/)" + overlay + R"("}})"));
        auto* o = dynamic_cast<OverlapItem*>(field().GetOverlapItem(0, 0));
        EXPECT_NE(o, nullptr);
        return *o;
    }
    int ReportedOf(const std::string& sprite) {
        auto r = Reported();
        return int(std::count(r.begin(), r.end(), sprite));
    }
};

TEST_F(Overlays, LieOverTheItemInTheTablesAndAboveItInDrawingOrder) {
    OverlapItem& ice = LoadWith("Ice");
    Item& block = *At(0, 0);
    EXPECT_EQ(ice.itemUnder(), &block);
    EXPECT_EQ(block.overlapItem(), &ice);
    EXPECT_EQ(field().GetSquare(0, 0)->overlapItem.Get(), &ice);
    EXPECT_EQ(ice.pos, block.pos);
    // The index is that of the cell, x plus width times y, which is 0 for the corner.
    EXPECT_EQ(ice.index, 0);
    EXPECT_EQ(ice.transform().position(), block.transform().position());
    // The overlay is drawn a fixed 100 above its own block, so the expected order follows whatever
    // order the block has.
    EXPECT_EQ(ice.SortingOrder(), block.SortingOrder() + 100);
}

TEST_F(Overlays, ATapOnTheOverlayIsATapOnTheItemUnderIt) {
    struct Case {
        const char* overlay;
        bool tapReachesBlock, blockFixed;
    };
    for (Case c : {Case{"Ice", false, true}, Case{"Bubble", true, false}}) {
        // Each case gets a new engine, so an overlay, report or sound from the previous one cannot
        // affect the counts.
        Restart();
        OverlapItem& o = LoadWith(c.overlay);
        Item& block = *At(0, 0);
        // Stays null when no activation arrives, which is the result expected for ice.
        Item* tapped = nullptr;
        Context().onActivate = [&](Item& i) { tapped = &i; };
        o.ActivateItem();
        EXPECT_EQ(tapped, c.tapReachesBlock ? &block : nullptr) << c.overlay;
        EXPECT_EQ(block.IsOverlapFixed(), c.blockFixed) << c.overlay;
    }
}

TEST_F(Overlays, DestroyingTheItemUnderRemovesTheOverlayAndTheItemOnlyWithDestroyWithItem) {
    struct Case {
        const char* overlay;
        const char* sprite;
        const char* sound;
        bool blockGoes;
    };
    for (Case c : {Case{"Ice", "Obstacles/ice", "Sounds/box_hit", false},
                   Case{"Bubble", "Obstacles/bubble", "Sounds/jelly", true}}) {
        Restart();
        OverlapItem& o = LoadWith(c.overlay);
        Item& block = *At(0, 0);
        // The move hits the block, not the overlay. With ice that hit is spent on the overlay and
        // the block stays active; with a bubble the same hit takes both.
        Move({&block});
        EXPECT_FALSE(o.gameObject().activeSelf()) << c.overlay;
        EXPECT_EQ(field().GetOverlapItem(0, 0), nullptr) << c.overlay;
        EXPECT_EQ(field().GetSquare(0, 0)->overlapItem.Get(), nullptr) << c.overlay;
        EXPECT_EQ(ReportedOf(c.sprite), 1) << c.overlay;
        EXPECT_EQ(sounds().Count(c.sound), 1) << c.overlay;
        EXPECT_EQ(At(0, 0) == nullptr, c.blockGoes) << c.overlay;
        EXPECT_EQ(block.gameObject().activeSelf(), !c.blockGoes) << c.overlay;
        if (!c.blockGoes) {
            EXPECT_TRUE(block.touchable) << "free of the ice, the block can be tapped";
        }
    }
}

// Both ways of hitting a lone bubble must end the same: one report, an inactive object and an
// empty overlay entry.
TEST_F(Overlays, AnOverlayWithAnObstacleFlagAndNothingUnderItIsRemovedOnce) {
    // Hit by a destroyed neighbour (it stands in for its empty cell) or directly by a bonus.
    for (bool byNeighbour : {true, false}) {
        Restart();
        OverlapItem& bubble = LoadWith("Bubble");
        ASSERT_TRUE(bubble.nonColoredObstacle);
        // Returning the block to the pool, instead of destroying it, takes it away without
        // removing the bubble, which is then left with nothing under it.
        At(0, 0)->PutBackIntoPool(0);
        ASSERT_EQ(bubble.itemUnder(), nullptr);
        if (byNeighbour) {
            // Only the neighbour at (1, 0) is destroyed; the bubble is reached through its
            // nonColoredObstacle flag, asserted above.
            Move({At(1, 0)});
        } else {
            StartMove();
            Hit(bubble);
            // The second hit falls in the same move, after the first has already started the
            // removal, and must not add a second report.
            Hit(bubble);
            EndMove();
        }
        EXPECT_EQ(ReportedOf("Obstacles/bubble"), 1) << (byNeighbour ? "neighbour" : "direct");
        EXPECT_FALSE(bubble.gameObject().activeSelf());
        EXPECT_EQ(field().GetOverlapItem(0, 0), nullptr);
    }
}

}  // namespace
