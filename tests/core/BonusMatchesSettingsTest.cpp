/*
 * Turns a group's size into a bonus number, and a bonus number back into a table row. The tests
 * read the same five rows, which overlap at 6 and leave 21 to 29 uncovered, so that both row order
 * and gaps show in the results.
 */
#include "core/BonusMatchesSettings.h"

#include <gtest/gtest.h>

#include "RecordTestUtil.h"

namespace tapfall {
namespace {

BonusMatchesSettings Table() {
    return testing::ReadText<BonusMatchesSettings>(R"({"BonusMatches": [
        {"minMatches": 1, "maxMatches": 4, "bonusNum": 0},
        {"minMatches": 5, "maxMatches": 6, "bonusNum": 1, "template": "Prefabs/Rocket"},
        {"minMatches": 6, "maxMatches": 8, "bonusNum": 2, "template": "Prefabs/Bomb"},
        {"minMatches": 9, "maxMatches": 20, "bonusNum": 3, "template": "Prefabs/Pinwheel"},
        {"minMatches": 30, "maxMatches": 40, "bonusNum": 2, "template": "Prefabs/BigBomb"}]})");
}

TEST(BonusMatchesSettings, TheFirstRowCoveringASizeDecides) {
    auto t = Table();
    const std::pair<int, int> cases[] = {{1, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 2}, {9, 3}, {20, 3}, {35, 2}};
    for (auto [size, bonus] : cases) EXPECT_EQ(t.GetBonusNum(size), bonus) << size;
    EXPECT_EQ(t.FindRow(6), &t.BonusMatches[1]);
    EXPECT_EQ(t.FindRow(25), nullptr);
    EXPECT_EQ(t.GetBonusNum(25), 0);
}

TEST(BonusMatchesSettings, BonusesAreMadeBelowTheRowCountFromTheirFirstRow) {
    auto t = Table();
    // The bound is the number of rows, five here: 4 passes though no row carries that bonus.
    EXPECT_FALSE(t.MakesBonus(0));
    EXPECT_TRUE(t.MakesBonus(1));
    EXPECT_TRUE(t.MakesBonus(4));
    EXPECT_FALSE(t.MakesBonus(5));
    // Bomb and BigBomb both carry bonus 2; the earlier row is taken.
    EXPECT_EQ(t.RowForBonus(2)->template_.Name(), "Bomb");
    EXPECT_EQ(t.RowForBonus(7), nullptr);
}

TEST(BonusMatchesSettings, LargestFreshGroupAndCoverage) {
    auto t = Table();
    EXPECT_EQ(t.MaxMatchesNonBonus(), 4);
    EXPECT_EQ(t.FirstUncoveredSize(20), std::nullopt);
    // Coverage stops at 20 and resumes at 30.
    EXPECT_EQ(t.FirstUncoveredSize(36), 21);
    EXPECT_EQ(BonusMatchesSettings{}.MaxMatchesNonBonus(), std::nullopt);
    EXPECT_EQ(BonusMatchesSettings{}.FirstUncoveredSize(3), 1);
}

}  // namespace
}  // namespace tapfall
