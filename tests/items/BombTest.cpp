// Bombs: the 3 x 3 blast inside the board, bonuses in it going off, and the pre-win animation's own
// way with the bonuses.
#include <gtest/gtest.h>

#include "board/Field.h"
#include "items/Bomb.h"
#include "items/Rocket.h"
#include "support/ItemsFixture.h"

using namespace tapfall;
using tapfall::testing::BonusTest;

namespace {

// Sets off bombs on 5 x 5 boards and compares the cells left, the score popups and the completion
// reports. The dot has two meanings here: in a layout given to Board it is a cell that gets a
// block, while in the strings from Cells it is an empty cell and o is a block. Tests that loop
// call Restart before laying the next board.
class Bombs : public BonusTest {};

const std::vector<std::string> k5x5(5, ".....");

TEST_F(Bombs, ABlastClearsTheInBoardCellsOfItsSquareAndReportsAtOnce) {
    struct Case {
        engine::Vec2Int at;
        std::vector<std::string> after;
        int score;
    };
    // A corner bomb has four of its nine cells on the board, itself and three neighbours, so the
    // score is 3 x 100 = 300. In the middle all eight neighbours count, which gives 800.
    const Case cases[] = {
        {{0, 0}, {"..ooo", "..ooo", "ooooo", "ooooo", "ooooo"}, 300},
        {{4, 4}, {"ooooo", "ooooo", "ooooo", "ooo..", "ooo.."}, 300},
        {{2, 2}, {"ooooo", "o...o", "o...o", "o...o", "ooooo"}, 800},
    };
    for (const Case& c : cases) {
        Restart();
        Board(k5x5);
        Bomb& bomb = Put<Bomb>("Bomb", c.at.x, c.at.y);
        auto report = Activate(bomb, true);
        EXPECT_EQ(report->calls, 1) << "the bomb reports at once";
        EXPECT_EQ(Cells(), c.after);
        ASSERT_FALSE(ScorePops().empty());
        EXPECT_EQ(ScorePops().back(), c.score) << "the neighbours' score, not the bomb's";
        // Waiting until the effect has ended shows that the report is not repeated then.
        RunSeconds(2);
        EXPECT_EQ(report->calls, 1);
        EXPECT_EQ(LiveObjectsNamed("BombExplosion"), 0) << "the blast's look removes itself";
    }
}

TEST_F(Bombs, ABonusInTheBlastGoesOffExceptInThePreWinAnimation) {
    for (GameState state : {GameState::Playing, GameState::PreWinAnimation}) {
        Restart();
        Board(k5x5);
        Context().state = state;
        Bomb& bomb = Put<Bomb>("Bomb", 2, 2);
        // The rocket is vertical and inside the blast. If it fires, column 3 also loses its cells
        // in rows 0 and 4, which the blast alone does not reach.
        Rocket& rocket = PutRocket(3, 2, false);
        Activate(bomb, false);
        if (state == GameState::PreWinAnimation) {
            EXPECT_FALSE(rocket.activated) << "left for the pre-win sequence";
            EXPECT_EQ(Cells(), (std::vector<std::string>{"ooooo", "o...o", "o..Ro", "o...o", "ooooo"}));
        } else {
            EXPECT_TRUE(rocket.activated);
            RunSeconds(2);
            EXPECT_EQ(Cells(), (std::vector<std::string>{"ooo.o", "o...o", "o...o", "o...o", "ooo.o"}));
        }
    }
}

TEST_F(Bombs, AHitOnABombThatHasGoneOffIsIgnored) {
    Board(k5x5);
    Bomb& bomb = Put<Bomb>("Bomb", 1, 1);
    Bomb& other = Put<Bomb>("Bomb", 2, 2);
    other.activated = true;  // busy with an effect of its own
    Activate(bomb, false);
    // The blast covers (0, 0) to (2, 2), and the second bomb keeps its cell there. Had it fired
    // too, the cells out to (3, 3) would be empty.
    EXPECT_EQ(Cells(), (std::vector<std::string>{"...oo", "...oo", "..Boo", "ooooo", "ooooo"}));
    EXPECT_EQ(ScorePops().size(), 1u) << "only the first bomb went off";
}

}  // namespace
