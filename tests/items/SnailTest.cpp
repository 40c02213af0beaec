// Snails: a point for every destroyed neighbour, at most one a move from direct hits, the last point
// through the common obstacle rule; a snail from the pool is a fresh one.
#include <gtest/gtest.h>

#include "ObstacleFixture.h"
#include "items/Snail.h"

using namespace tapfall;
using tapfall::testing::ObstacleTest;

namespace {

// The two snails stand at opposite edges with no common neighbour, so damage to one cannot change
// the other. Each starts with two points.
class Snails : public ObstacleTest {
  protected:
    // Snails at (0, 1) and (4, 1), blocks everywhere else.
    void SetUp() override {
        Load(Rows({".....", "N...N", "....."}, R"({"N": {"type": 2, "template": "Blocks/Snail"}})"));
        left = dynamic_cast<Snail*>(At(0, 1));
        right = dynamic_cast<Snail*>(At(4, 1));
        // A failed cast gives null, so this also proves that the layout really produced snails
        // before a test uses them.
        ASSERT_TRUE(left && right);
    }
    static int SnailsReported(const std::vector<std::string>& r) {
        return int(std::count(r.begin(), r.end(), "Obstacles/snail"));
    }
    Snail* left = nullptr;
    Snail* right = nullptr;
};

TEST_F(Snails, LoseAPointForEveryDamagingNeighbourEvenInOneMove) {
    // Both blocks touch the left snail, one below or above it and one beside it, so its points go
    // from 2 to 0 within one move.
    Move({At(0, 0), At(1, 1)});
    EXPECT_EQ(At(0, 1), nullptr) << "two neighbours in one move take both points";
    EXPECT_FALSE(left->gameObject().activeSelf());
    EXPECT_EQ(SnailsReported(Reported()), 1);

    Move({At(4, 0)});
    EXPECT_EQ(right->hp, 1);
    EXPECT_EQ(At(4, 1), right);
    EXPECT_TRUE(right->audioSource->isPlaying()) << "a hit it survives squeaks";
    Step();
    EXPECT_TRUE(right->eyeAnimator->IsInState("wake"));
    EXPECT_TRUE(right->animator->IsInState("scale"));
    // The count stays at one from the left snail: losing a point is not reported, only the snail's
    // end is.
    EXPECT_EQ(SnailsReported(Reported()), 1);
}

TEST_F(Snails, DirectHitsTakeAtMostOnePointAMove) {
    StartMove();
    Hit(*right);
    // The second hit falls between the same start and end of a move, so it is ignored and the
    // points go from 2 to 1. The next move accepts a hit again.
    Hit(*right);
    EndMove();
    EXPECT_EQ(right->hp, 1);
    EXPECT_EQ(At(4, 1), right);

    StartMove();
    Hit(*right);
    EndMove();
    EXPECT_EQ(At(4, 1), nullptr);
    EXPECT_EQ(SnailsReported(Reported()), 1);
}

TEST_F(Snails, ASnailFromThePoolAgainTakesTwoHits) {
    Move({At(0, 0), At(1, 1)});
    ASSERT_FALSE(left->gameObject().activeSelf());
    // The index is x plus the row width times y, here 1 + 5 * 1 = 6. Cell (1, 1) is free because
    // the first move destroyed its block.
    Item* again = field().CreateItem("Snail", 1 + 5 * 1, {1, 1});
    ASSERT_EQ(again, left) << "the pool hands the same copy out again";
    EXPECT_EQ(left->hp, 2);
    EXPECT_FALSE(left->eyeAnimator->IsInState("wake")) << "and it looks unhurt";

    // Block (2, 1) touches the reused snail at (1, 1), so this single hit shows that damage works
    // at its new place.
    Move({At(2, 1)});
    EXPECT_EQ(At(1, 1), left);
    EXPECT_EQ(left->hp, 1);
}

}  // namespace
