// Spreading jelly: one block a move turns into jelly next to the lowest jelly that has a plain
// neighbour, unless a jelly was destroyed in that move; any neighbouring destruction removes a jelly.
#include <gtest/gtest.h>

#include <set>

#include "ObstacleFixture.h"
#include "items/JellyFlags.h"
#include "items/JellySpreading.h"

using namespace tapfall;
using engine::Vec2Int;
using tapfall::testing::ObstacleTest;

namespace {

class Jellies : public ObstacleTest {
  protected:
    std::set<std::pair<int, int>> JellyCells() {
        std::set<std::pair<int, int>> out;
        for (auto& i : field().GetAllItems())
            if (dynamic_cast<JellySpreading*>(i.Get())) out.insert({i->pos.x, i->pos.y});
        return out;
    }
    // The cells that turned into jelly since before.
    std::set<std::pair<int, int>> Grown(const std::set<std::pair<int, int>>& before) {
        std::set<std::pair<int, int>> out;
        for (auto& c : JellyCells())
            if (!before.count(c)) out.insert(c);
        return out;
    }
    static bool NextTo(std::pair<int, int> c, Vec2Int jelly) {
        return std::abs(c.first - jelly.x) + std::abs(c.second - jelly.y) == 1;
    }
};

TEST_F(Jellies, SpreadOnceAMoveIntoAPlainBlockNextToTheLowestJelly) {
    Load(LevelFile("Jelly"));  // jellies at (2, 1) and, lowest, (1, 3)
    auto before = JellyCells();
    ASSERT_EQ(before.size(), 2u);

    Move({At(4, 0)});
    auto grown = Grown(before);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_TRUE(NextTo(*grown.begin(), {1, 3}));
    Item& fresh = *At(grown.begin()->first, grown.begin()->second);
    EXPECT_EQ(fresh.transform().localScale().x, 0.f) << "a new jelly grows from nothing";
    RunSeconds(JellySpreading::kGrowSeconds + 0.1);
    EXPECT_FLOAT_EQ(fresh.transform().localScale().x, 1.f);

    // Every jelly hears the end of the move; only the first call of a move spreads.
    EndMove();
    EXPECT_EQ(JellyCells().size(), 3u);
    Move({At(4, 0)});
    EXPECT_EQ(JellyCells().size(), 4u);
}

TEST_F(Jellies, ADestroyedJellyStopsTheSpreadingOfThatMove) {
    Load(LevelFile("Jelly"));
    Move({At(2, 0)});  // above the jelly at (2, 1)
    EXPECT_EQ(At(2, 1), nullptr);
    EXPECT_TRUE(JellyFlags::Of(engine()).jellyDestroyed);
    EXPECT_EQ(JellyCells().size(), 1u) << "no block turned into jelly";

    Move({At(4, 0)});
    EXPECT_FALSE(JellyFlags::Of(engine()).jellyDestroyed) << "the flags start over with each move";
    EXPECT_EQ(JellyCells().size(), 2u);
}

TEST_F(Jellies, ANeighbourRemovesAJellyWhateverItsColourRule) {
    Load(LevelFile("Jelly"));
    Item& jelly = *At(2, 1);
    // As a coloured obstacle the common rule would spare it next to a block of another colour.
    jelly.nonColoredObstacle = false;
    jelly.coloredObstacle = true;
    At(2, 0)->SetColor(1);
    Move({At(2, 0)});
    EXPECT_FALSE(jelly.gameObject().activeSelf());
    EXPECT_EQ(At(2, 1), nullptr);
}

TEST_F(Jellies, SpreadFromTheNextJellyWhenTheLowestHasNoPlainNeighbour) {
    // The lowest jelly (1, 3) has stones beside and below it and an iced block above.
    Load(LevelFile("JellyWalledIn"));
    auto before = JellyCells();
    Move({At(4, 0)});
    auto grown = Grown(before);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_TRUE(NextTo(*grown.begin(), {3, 1}));
    EXPECT_FALSE(dynamic_cast<JellySpreading*>(At(1, 2))) << "an overlaid block does not turn";
}

TEST_F(Jellies, AJellyWithoutPlainNeighboursDoesNotSpread) {
    Load(Rows({"SJS", "#S#"}, R"({"J": {"type": 2, "template": "Blocks/JellySpreading"},
                                  "S": {"type": 2, "template": "Blocks/Stone"}})"));
    StartMove();
    EndMove();
    EXPECT_EQ(JellyCells().size(), 1u);
    EXPECT_TRUE(JellyFlags::Of(engine()).jellySpreaded) << "the move had its try";
}

}  // namespace
