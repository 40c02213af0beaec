// Combinations: a tap next to another bonus combines the two instead of the single effect; the pairs'
// areas and scores; the pinwheel taking the tap on and choosing its own partner.
#include <gtest/gtest.h>

#include "board/Field.h"
#include "items/Bomb.h"
#include "items/Pinwheel.h"
#include "items/Rocket.h"
#include "support/ItemsFixture.h"

using namespace tapfall;
using tapfall::testing::BonusTest;

namespace {

// Sets bonuses side by side and checks what a tap makes of them: which cells go, which scores
// show, and that completion is reported once. Activate starts an effect, with true for a tap and
// false for a hit, and returns a report that Finish waits for. A tap looks for a partner next to
// the bonus, a hit does not, and a pinwheel beside the tapped bonus takes the tap on. Single
// effects that must not appear are counted by a hook that runs after each frame.
class Combinations : public BonusTest {
protected:
    // Puts a bonus whose kind is chosen at run time, and fixes a rocket's direction so that a
    // round does not rest on the one it was created with.
    BonusItem& PutKind(BonusItemTypes kind, int x, int y) {
        BonusItem& b = Put(BonusItem::TemplateName(kind), x, y);
        // A pinwheel of a colour the board does not have, so it makes no bonuses of its own.
        if (kind == BonusItemTypes::Pinwheel) b.SetColor(5);
        if (auto* r = dynamic_cast<Rocket*>(&b)) r->SetHorizontal(true);
        return b;
    }
};

const std::vector<std::string> k7x7(7, ".......");

TEST_F(Combinations, ABonusTappedNextToABonusNeverRunsItsSingleEffect) {
    using K = BonusItemTypes;
    // The order within a pair matters: the first is tapped at (3, 3) and the second stands to its
    // right. Rocket then pinwheel hands the tap on, while pinwheel then bomb does not.
    const std::pair<K, K> pairs[] = {{K::Rocket, K::Rocket}, {K::Rocket, K::Bomb},    {K::Bomb, K::Rocket},
                                     {K::Bomb, K::Bomb},     {K::Rocket, K::Pinwheel}, {K::Pinwheel, K::Bomb},
                                     {K::Bomb, K::Pinwheel}, {K::Pinwheel, K::Pinwheel}};
    for (auto [first, second] : pairs) {
        Restart();
        Board(k7x7, std::vector<std::string>(7, "0123012"));
        BonusItem& tapped = PutKind(first, 3, 3);
        PutKind(second, 4, 3);
        const auto before = Cells();
        int singleLooks = 0;
        // Looks at every frame, because a single effect could appear and remove itself before
        // Finish returns. The hook refers to this round's singleLooks, so it must come off before
        // that variable goes out of scope.
        host().SetAfterFrame([&] {
            singleLooks += LiveObjectsNamed("RocketEffect") + LiveObjectsNamed("BombExplosion");
        });
        auto report = Activate(tapped, true);
        const std::string which = BonusItem::TemplateName(first) + "+" + BonusItem::TemplateName(second);
        EXPECT_TRUE(tapped.doubleBonus) << which;
        EXPECT_EQ(Cells(), before) << which << ": nothing is cleared by the tap itself";
        ASSERT_TRUE(Finish(report, 10)) << which;
        host().SetAfterFrame({});
        EXPECT_EQ(singleLooks, 0) << which;
        EXPECT_EQ(report->calls, 1) << which;
        // A pinwheel that takes the tap on counts a move of its own.
        const int moves = second == K::Pinwheel && first != K::Pinwheel ? 2 : 1;
        EXPECT_EQ(Context().moves, moves) << which;
    }
}

TEST_F(Combinations, TheRocketPairClearsThreeRowsAndThreeColumnsAndShowsTheirScore) {
    struct Case {
        engine::Vec2Int first, second;
        int score;  // rows then columns, crossings twice, the two rockets gone already
        std::vector<std::string> after;
    };
    // Three rows of nine less the two rockets are 25 items, and three columns give 25 more: 5000.
    // At the left edge only two columns exist, 18 - 2 = 16, and with 25 from the rows that makes
    // 4100. The centre is the tapped rocket: in the second case rows 3 to 5 go, not 4 to 6.
    const Case cases[] = {
        {{3, 3},
         {4, 3},
         (27 - 2 + 27 - 2) * 100,
         {"oo...oooo", "oo...oooo", ".........", ".........", ".........", "oo...oooo", "oo...oooo",
          "oo...oooo", "oo...oooo"}},
        {{0, 4},
         {0, 5},
         (18 - 2 + 27 - 2) * 100,
         {"..ooooooo", "..ooooooo", "..ooooooo", ".........", ".........", ".........", "..ooooooo",
          "..ooooooo", "..ooooooo"}},
    };
    for (const Case& c : cases) {
        Restart();
        Board(std::vector<std::string>(9, "........."));
        Rocket& a = PutRocket(c.first.x, c.first.y, true);
        Rocket& b = PutRocket(c.second.x, c.second.y, false);
        auto report = Activate(a, true);
        // The columns are held only while the combined rockets are under way, so the test waits
        // for the effect to appear and gives it one more step before looking.
        ASSERT_TRUE(RunUntil([&] { return LiveObjectsNamed("RocketRocket") > 0; }, 1));
        Step();
        // The lower bound is cut off at 0 for a pair at the left edge: x = 0 checks columns 0 and
        // 1.
        for (int x = std::max(0, c.first.x - 1); x <= c.first.x + 1; ++x)
            EXPECT_NE(field().blockColumn[size_t(x)], nullptr) << "column " << x << " waits for the flight";
        ASSERT_TRUE(Finish(report, 10));
        // By the time the effect reports, every column has to be free again.
        for (auto& entry : field().blockColumn) EXPECT_EQ(entry, nullptr);
        EXPECT_EQ(Cells(), c.after);
        EXPECT_EQ(ScorePops(), std::vector<int>{c.score});
        EXPECT_EQ(report->calls, 1);
        for (auto& r : Context().spriteReports) {
            EXPECT_NE(r.item.Get(), &a) << "the rockets leave without scoring";
            EXPECT_NE(r.item.Get(), &b);
        }
    }
}

TEST_F(Combinations, TheBombPairAtACornerBlastsTheInBoardPartOfItsSquareAndSetsOffABonusInIt) {
    Board(std::vector<std::string>(6, "......"));
    Bomb& a = Put<Bomb>("Bomb", 0, 0);
    Put<Bomb>("Bomb", 1, 0);
    // The square reaches two cells from the tapped bomb, so from the corner it has columns and
    // rows 0 to 2 on the board: nine cells, two of them the bombs. This vertical rocket stands in
    // the last of the nine and also empties column 2 below the blast, rows 3 to 5.
    Rocket& inside = PutRocket(2, 2, false);
    auto report = Activate(a, true);
    RunSeconds(0.45);
    EXPECT_EQ(Cells()[2], "ooRooo") << "the bombs gather for half a second first";
    ASSERT_TRUE(Finish(report, 10));
    EXPECT_TRUE(inside.activated);
    EXPECT_EQ(Cells(), (std::vector<std::string>{"...ooo", "...ooo", "...ooo", "oo.ooo", "oo.ooo", "oo.ooo"}));
    // The rocket's line as it goes off inside the blast, then the blast: seven items of the in-board
    // part, the bombs not again.
    EXPECT_EQ(ScorePops(), (std::vector<int>{400, 700}));
    EXPECT_EQ(report->calls, 1);
}

TEST_F(Combinations, RocketAndBombClearTheBlastAndThreeRowsAndColumns) {
    Board(std::vector<std::string>(9, "........."));
    Rocket& r = PutRocket(4, 4, true);
    Put<Bomb>("Bomb", 4, 5);
    auto report = Activate(r, true);
    ASSERT_TRUE(Finish(report, 10));
    // Two shapes overlap, both centred on the tapped rocket at (4, 4) and not on the bomb at (4,
    // 5): rows and columns 3 to 5 in full, and the 5 x 5 square from (2, 2) to (6, 6). The square
    // adds just its four corners, seen in rows 2 and 6.
    EXPECT_EQ(Cells(), (std::vector<std::string>{"ooo...ooo", "ooo...ooo", "oo.....oo", ".........", ".........",
                                                 ".........", "oo.....oo", "ooo...ooo", "ooo...ooo"}));
    EXPECT_EQ(report->calls, 1);
}

TEST_F(Combinations, APinwheelTakesTheTapOnAndMayPickAnotherPartnerWhichLeavesTheTappedRocketUnfired) {
    bool pickedRocket = false, pickedBomb = false;
    // The pinwheel's partner is a random choice, so rounds run until both outcomes have been seen,
    // 24 at most. Drawing seed numbers before the board is laid shifts the random sequence from
    // round to round.
    for (int seed = 0; seed < 24 && !(pickedRocket && pickedBomb); ++seed) {
        Restart();
        for (int k = 0; k < seed; ++k) engine().random().Next();
        Board(k7x7, std::vector<std::string>(7, "0123012"));
        Rocket& tapped = PutRocket(2, 3, true);
        // The pinwheel stands between the rocket at x = 2 and the bomb at x = 4. Those two do not
        // touch, so the tap can reach the bomb only through the pinwheel.
        Pinwheel& p = Put<Pinwheel>("Pinwheel", 3, 3);
        p.SetColor(5);
        Bomb& bomb = Put<Bomb>("Bomb", 4, 3);
        int flights = 0;
        host().SetAfterFrame([&] { flights += LiveObjectsNamed("RocketEffect"); });
        auto report = Activate(tapped, true);
        ASSERT_TRUE(Finish(report, 10));
        host().SetAfterFrame({});
        EXPECT_EQ(report->calls, 1);
        EXPECT_EQ(flights, 0) << "the tapped rocket never flies alone";
        if (tapped.OnBoard()) {
            // The pinwheel went with the bomb: the move removes the tapped rocket.
            pickedBomb = true;
            EXPECT_TRUE(tapped.activated && tapped.doubleBonus);
            EXPECT_FALSE(bomb.OnBoard());
            // The effect leaves the tapped rocket marked but still in its cell. The test makes the
            // removing call itself, to show that a rocket in this state can still leave the board.
            tapped.DestroyItemFinish(0, false, "", false);
            EXPECT_EQ(Cells()[3][2], '.');
        } else {
            pickedRocket = true;
            EXPECT_EQ(Cells()[3][4], 'B') << "the bomb stays";
            // The pinwheel used the tapped rocket, so the bomb must not be marked as gone off
            // either.
            EXPECT_FALSE(bomb.activated);
        }
        EXPECT_FALSE(p.OnBoard());
    }
    EXPECT_TRUE(pickedRocket);
    EXPECT_TRUE(pickedBomb);
}

TEST_F(Combinations, ABonusThatHasGoneOffIsNoPartnerAndAHitNeverCombines) {
    Board(k7x7);
    Bomb& busy = Put<Bomb>("Bomb", 4, 3);
    // Marked by hand as gone off while it still stands next to the rocket, which isolates this
    // flag as the reason for not combining.
    busy.activated = true;
    Rocket& tapped = PutRocket(3, 3, true);
    auto report = Activate(tapped, true);
    EXPECT_FALSE(tapped.doubleBonus) << "the busy bomb is no partner: the rocket flies alone";
    ASSERT_TRUE(Finish(report));

    Restart();
    Board(k7x7);
    Rocket& hit = PutRocket(3, 3, true);
    PutRocket(4, 3, true);
    // The idle rocket at (4, 3) would be a partner for a tap; passing false makes this a hit, so
    // it is left out.
    auto byHit = Activate(hit, false);
    EXPECT_FALSE(hit.doubleBonus);
    ASSERT_TRUE(Finish(byHit));
    EXPECT_EQ(byHit->calls, 1);
}

TEST_F(Combinations, ActivatingABonusAgainReportsWhenItsRunningActivationEnds) {
    Board(k7x7);
    Rocket& r = PutRocket(3, 3, true);
    auto first = Activate(r, false);
    // The first activation is still running, so this report stays at 0 and is completed together
    // with the first one, each exactly once.
    auto second = Activate(r, true);
    EXPECT_EQ(second->calls, 0);
    ASSERT_TRUE(Finish(first));
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    auto late = Activate(r, false);
    EXPECT_EQ(late->calls, 1) << "an activation that has ended reports at once";
}

}  // namespace
