/*
 * Checks that the stars earned equal the number of thresholds the score has reached.
 */
#include "core/StarsArray.h"

#include <gtest/gtest.h>

namespace tapfall {
namespace {

TEST(StarsArray, GetEarnedStarsCountsReachedThresholds) {
    StarsArray stars{{100, 200, 300}};
    // A threshold counts from its exact value: 199 earns one star, 200 earns two.
    const std::pair<int, int> cases[] = {{0, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {300, 3}, {10000, 3}};
    for (auto [score, expected] : cases) EXPECT_EQ(stars.GetEarnedStars(score), expected) << score;
}

TEST(StarsArray, MoreThresholdsGiveMoreStarsAndNoneGiveNone) {
    EXPECT_EQ((StarsArray{{10, 20, 30, 40, 50}}).GetEarnedStars(45), 4);
    EXPECT_EQ(StarsArray{}.GetEarnedStars(1000000), 0);
}

}  // namespace
}  // namespace tapfall
