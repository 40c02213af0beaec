/*
 * Pins down how level progress is kept in the preferences and what is derived from it. Stars and
 * scores are saved under keys made from the level number, and the last level is found by scanning
 * for the first level without stars. Locks follow from the stars, while the current level starts
 * as the last level and then stays fixed in each store object. The fixture's store writes through
 * the engine's preferences, so a second store on them sees the same stars.
 */
#include "map/MapProgressManager.h"

#include "engine/PreferenceStore.h"
#include "support/EngineFixture.h"

using namespace tapfall;
using namespace tapfall::testing;

namespace {

class Progress : public EngineTest {
  protected:
    MapProgressManager store{engine().prefs()};
    void Stars(std::initializer_list<int> starsFromLevel1) {
        // The position in the list is the level: {3, 2, 1, 3} gives level 1 three stars and level
        // 4 three again.
        int level = 1;
        for (int s : starsFromLevel1) store.SaveLevelStarsCount(level++, s);
    }
    std::vector<int> LockedAmong(int last) {
        std::vector<int> locked;
        // Starts at -1 so that numbers below the first level are asked about too; they count as
        // open.
        for (int n = -1; n <= last; ++n)
            if (store.IsLevelLocked(n)) locked.push_back(n);
        return locked;
    }
};

TEST(MapProgressManager, KeysCarryTheLevelNumberInAtLeastThreeDigits) {
    struct Case {
        int number;
        const char* stars;
        const char* score;
    };
    engine::Log log;
    engine::PreferenceStore prefs(log);
    MapProgressManager store(prefs);
    // The sign stands outside the padding, so -5 gives -005, and a fourth digit is kept rather
    // than cut.
    for (Case k : {Case{7, "Level.007.StarsCount", "Level.007.Score"},
                   Case{0, "Level.000.StarsCount", "Level.000.Score"},
                   Case{42, "Level.042.StarsCount", "Level.042.Score"},
                   Case{999, "Level.999.StarsCount", "Level.999.Score"},
                   Case{1000, "Level.1000.StarsCount", "Level.1000.Score"},
                   Case{-5, "Level.-005.StarsCount", "Level.-005.Score"}}) {
        EXPECT_EQ(store.GetLevelKey(k.number), k.stars);
        EXPECT_EQ(store.GetScoreKey(k.number), k.score);
    }
}

TEST_F(Progress, AFreshStoreOpensTheFirstLevelOnly) {
    EXPECT_EQ(store.LoadLevelStarsCount(0), 1);
    EXPECT_EQ(store.GetLastLevel(), 1);
    EXPECT_EQ(store.CurrentLevel(), 1);
    EXPECT_EQ(LockedAmong(5), (std::vector<int>{2, 3, 4, 5}));
    // No level has stars yet, so the setter does not ask whether 9 has been reached.
    store.SetCurrentLevel(9);
    EXPECT_EQ(store.CurrentLevel(), 9) << "a written current level is kept as it is";
}

TEST_F(Progress, StarsOpenTheNextLevelAndMoveTheLastLevel) {
    Stars({3, 2, 1, 3});
    EXPECT_EQ(store.GetLastLevel(), 5);
    EXPECT_EQ(store.tempsaveCounter, 5);
    // Level 5 is open because level 4 has stars, even though it has none itself.
    EXPECT_EQ(LockedAmong(7), (std::vector<int>{6, 7}));
    EXPECT_EQ(store.CurrentLevel(), 5);
    EXPECT_FALSE(engine().prefs().HasKey(MapProgressManager::kLastLevel))
        << "levels won in order lie before it";

    // A win with no star leaves the next level locked.
    store.SaveLevelStarsCount(5, 0, 120);
    EXPECT_EQ(store.GetLastLevel(), 5);
    EXPECT_TRUE(store.IsLevelLocked(6));
    EXPECT_EQ(engine().prefs().GetInt("Level.005.Score"), 120);

    // A result saved beyond the first level without stars is remembered as the last level.
    store.SaveLevelStarsCount(8, 2);
    EXPECT_EQ(engine().prefs().GetInt(MapProgressManager::kLastLevel), 8);
    EXPECT_FALSE(engine().prefs().IsDirty()) << "every save is written at once";
}

TEST_F(Progress, APoorerReplayKeepsTheBestStarsAndTheLatestScore) {
    Stars({3, 3, 3, 1});
    store.SaveLevelStarsCount(3, 1, 900);
    store.SaveLevelStarsCount(2, 0, 50);
    EXPECT_EQ(store.LoadLevelStarsCount(3), 3);
    EXPECT_EQ(store.LoadLevelStarsCount(2), 3);
    EXPECT_FALSE(store.IsLevelLocked(3)) << "a 0-star replay must not lock the levels after it";
    EXPECT_EQ(engine().prefs().GetInt("Level.003.Score"), 900);
    EXPECT_EQ(engine().prefs().GetInt("Level.002.Score"), 50);
    // Two stars beat the one saved before, so this time the count is replaced.
    store.SaveLevelStarsCount(4, 2);
    EXPECT_EQ(store.LoadLevelStarsCount(4), 2);
}

TEST_F(Progress, ClearingALevelForgetsItsStarsAndTheScanComesBackToIt) {
    Stars({3, 2, 1, 3});
    store.SaveLevelStarsCount(2, 2, 300);
    ASSERT_EQ(store.GetLastLevel(), 5);
    store.ClearLevelProgress(2);
    EXPECT_FALSE(engine().prefs().HasKey("Level.002.StarsCount"));
    EXPECT_EQ(engine().prefs().GetInt("Level.002.Score"), 300) << "the score stays";
    // Level 2 is now the first gap, so the scan stops there although levels 3 and 4 still have
    // their stars.
    EXPECT_EQ(store.GetLastLevel(), 2);
    EXPECT_TRUE(store.IsLevelLocked(3));
    store.SaveLevelStarsCount(2, 1);
    // With the gap closed the scan runs over the untouched levels 3 and 4 and reaches 5 again.
    EXPECT_EQ(store.GetLastLevel(), 5);
}

TEST_F(Progress, StoresShareTheKeysButNotTheirCurrentLevel) {
    MapProgressManager other(engine().prefs());
    // This first read fixes the value at 1 while nothing is won. `other` is first asked after two
    // wins and so starts at 3.
    EXPECT_EQ(store.CurrentLevel(), 1);
    Stars({1, 1});
    EXPECT_EQ(other.CurrentLevel(), 3);
    EXPECT_EQ(store.CurrentLevel(), 1) << "chosen once, kept";
    EXPECT_EQ(other.LoadLevelStarsCount(2), 1);

    // And the progress outlives the game.
    auto folder = engine().prefs().FilePath().parent_path();
    engine::Log log;
    // A separate store on the same folder can show just what has reached the disk.
    engine::PreferenceStore reopened(log);
    reopened.Open(folder);
    EXPECT_EQ(MapProgressManager(reopened).GetLastLevel(), 3);
}

}  // namespace
