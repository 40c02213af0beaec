// Obstacles without a class of their own: a coloured one goes only with a neighbour of its colour, a
// colourless one with any; and the toy that must reach the bottom row.
#include <gtest/gtest.h>

#include "ObstacleFixture.h"
#include "board/Square.h"

using namespace tapfall;
using tapfall::testing::ObstacleTest;

namespace {

class GenericObstacles : public ObstacleTest {};

TEST_F(GenericObstacles, AColouredObstacleGoesOnlyWithANeighbourOfItsOwnColour) {
    struct Case {
        int crate, block;
        bool destroyed;
    };
    for (Case c : {Case{3, 3, true}, {3, 2, false}, {0, 0, true}, {6, 6, false}}) {
        Restart();
        Load(Rows({"C.", ".."}, R"({"C": {"type": 2, "template": "Blocks/Crate", "color": )" +
                                    std::to_string(c.crate) + "}}"));
        Item& crate = *At(0, 0);
        ASSERT_TRUE(crate.coloredObstacle);
        ASSERT_EQ(crate.Color(), c.crate);
        At(1, 0)->SetColor(c.block);
        Move({At(1, 0)});
        EXPECT_EQ(At(0, 0) == nullptr, c.destroyed) << "crate " << c.crate << ", block " << c.block;
    }
}

TEST_F(GenericObstacles, AColourlessObstacleGoesWithAnyNeighbour) {
    for (int colour : {0, 3}) {
        Restart();
        Load(Rows({"S.", ".."}, R"({"S": {"type": 2, "template": "Blocks/Stone"}})"));
        At(1, 0)->SetColor(colour);
        Move({At(1, 0)});
        EXPECT_EQ(At(0, 0), nullptr) << "colour " << colour;
    }
}

TEST_F(GenericObstacles, AToyIsDestroyedWhenItComesToRestOnTheBottomRow) {
    Field& f = Load(LevelFile("Toy"));  // the toy on top of column 1
    Item* toy = At(1, 0);
    ASSERT_NE(toy, nullptr);
    EXPECT_TRUE(f.GetSquare(1, 3)->bottom);
    EXPECT_TRUE(f.GetSquare(0, 2)->bottom) << "a hole at the foot of a column lifts its bottom";
    for (int y = 1; y < 4; ++y) At(1, y)->PutBackIntoPool(0);
    Context().loaded = true;  // the refill loop runs for a level being played
    int taps = 0;
    Context().onActivate = [&](Item& i) { taps += &i == toy; };
    ASSERT_TRUE(RunUntil([&] { return !toy->gameObject().activeSelf(); }, 10));
    auto r = Reported();
    EXPECT_EQ(std::count(r.begin(), r.end(), "Obstacles/toy"), 1);
    EXPECT_EQ(taps, 1) << "it goes on to the tap handling as if tapped";
}

}  // namespace
