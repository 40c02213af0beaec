// Rockets: the flight clears exactly the rocket's line, turns rockets it passes across its line, keeps
// the columns it crosses from refilling, and reports its end once.
#include <gtest/gtest.h>

#include <set>

#include "board/Field.h"
#include "items/BonusRocketEffectData.h"
#include "items/Rocket.h"
#include "items/RocketTrigger.h"
#include "support/ItemsFixture.h"

using namespace tapfall;
using tapfall::testing::BonusTest;

namespace {

class Rockets : public BonusTest {};

const std::vector<std::string> k6x6(6, "......");

TEST_F(Rockets, AHorizontalRocketClearsItsRowAndAVerticalOneItsColumnAndNothingElse) {
    struct Case {
        bool horizontal;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {true, {"oooooo", "oooooo", "oooooo", "......", "oooooo", "oooooo"}},
        {false, {"oo.ooo", "oo.ooo", "oo.ooo", "oo.ooo", "oo.ooo", "oo.ooo"}},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case resets the move count and the recorded score pops, both of
        // which are compared with absolute values below.
        Restart();
        Board(k6x6);
        Rocket& rocket = PutRocket(2, 3, c.horizontal);
        auto report = Activate(rocket, true);
        // Cells are indexed row first, so this is the rocket's place at x 2, y 3.
        EXPECT_EQ(Cells()[3][2], '.') << "the rocket leaves its cell at once";
        ASSERT_TRUE(Finish(report));
        EXPECT_EQ(Cells(), c.after) << (c.horizontal ? "horizontal" : "vertical");
        EXPECT_EQ(report->calls, 1);
        // The line's score at launch, the rocket's own included.
        ASSERT_FALSE(ScorePops().empty());
        // Six cells of 100 each. Only the first pop is compared, because it is the one shown at
        // launch.
        EXPECT_EQ(ScorePops().front(), 600);
        EXPECT_EQ(LiveObjectsNamed("RocketEffect"), 0) << "the effect removes itself";
        EXPECT_EQ(Context().moves, 1) << "the rocket counts as a move of its own";
    }
}

TEST_F(Rockets, AVerticalHeadTurnsAVerticalRocketHorizontalSoItClearsTheCrossingRow) {
    Board(k6x6);
    Rocket& first = PutRocket(2, 0, false);
    // Both rockets stand in column 2 and point along it. Without the turn the second would only
    // repeat that column, and row 4 would keep its other blocks.
    Rocket& chained = PutRocket(2, 4, false);
    // The block is fetched before the flight because its cell is empty afterwards. It lies in row
    // 4 but outside column 2, so only the turned rocket can reach it.
    Item* under = At(4, 4);
    auto report = Activate(first, false);
    // Running stops once the second rocket is activated, so its direction is checked before it has
    // finished.
    ASSERT_TRUE(RunUntil([&] { return chained.activated; }, 3));
    EXPECT_TRUE(chained.IsHorrizontal());
    ASSERT_TRUE(Finish(report));
    EXPECT_EQ(Cells(), (std::vector<std::string>{"oo.ooo", "oo.ooo", "oo.ooo", "oo.ooo", "......", "oo.ooo"}));
    EXPECT_EQ(under->gameObject().activeSelf(), false);
    EXPECT_EQ(report->calls, 1);
}

TEST_F(Rockets, AHorizontalHeadTurnsAHorizontalRocketVertical) {
    Board(k6x6);
    Rocket& first = PutRocket(0, 2, true);
    Rocket& chained = PutRocket(4, 2, true);
    auto report = Activate(first, false);
    ASSERT_TRUE(Finish(report));
    EXPECT_FALSE(chained.gameObject().activeSelf());
    // Row 2 comes from the first rocket and column 4 from the turned one.
    EXPECT_EQ(Cells(), (std::vector<std::string>{"oooo.o", "oooo.o", "......", "oooo.o", "oooo.o", "oooo.o"}));
}

TEST_F(Rockets, AVerticalFlightKeepsItsColumnFromRefillingUntilItsHeadsHaveLeft) {
    Field& f = Board(k6x6);
    Context().loaded = true;  // the board refills every 0.1 s
    Rocket& rocket = PutRocket(3, 5, false);
    std::set<Item*> before;
    // The column is recorded after the rocket is placed, so the rocket counts as known too.
    // Anything else that turns up later must come from a refill.
    for (int y = 0; y < 6; ++y) before.insert(At(3, y));
    auto report = Activate(rocket, false);
    int strangers = 0, blockedFrames = 0;
    host().SetAfterFrame([&] {
        // Refilling is allowed from the report on, so sampling ends there; otherwise the proper
        // refill would count as strangers.
        if (report->calls > 0) return;
        for (int y = 0; y < 6; ++y)
            if (Item* i = At(3, y); i && !before.count(i)) ++strangers;
        // Only a blocker that belongs to a rocket effect counts, so a column blocked for another
        // reason does not satisfy the check.
        if (f.blockColumn[3] && f.blockColumn[3]->GetComponentInParent<BonusRocketEffectData>()) ++blockedFrames;
    });
    ASSERT_TRUE(RunUntil([&] { return report->calls > 0; }, 3));
    host().SetAfterFrame({});
    EXPECT_EQ(strangers, 0) << "nothing new in the column while the heads fly";
    // More than five blocked frames at 60 a second cover about one refill interval of 0.1 s.
    // Without this, finding no strangers could just mean that no refill was due.
    EXPECT_GT(blockedFrames, 5);
    EXPECT_EQ(f.blockColumn[3], nullptr);
    ASSERT_TRUE(RunUntil([&] { return At(3, 0) != nullptr; }, 3)) << "refilled once they have left";
}

TEST_F(Rockets, TheEndComesWhenTheHeadsHaveLeftTheBoardAndOnceEvenWhenTheEffectIsRemovedEarly) {
    Board(k6x6);
    Rocket& rocket = PutRocket(0, 0, true);
    auto report = Activate(rocket, false);
    ASSERT_TRUE(RunUntil([&] { return report->calls > 0; }, 3));
    // Six cells from the left edge at the heads' speed, well before the flight's own end.
    EXPECT_LT(report->at, 0.75);
    EXPECT_EQ(Cells()[0], "......");

    Restart();
    Board(k6x6);
    Rocket& second = PutRocket(3, 3, true);
    auto cut = Activate(second, false);
    // The effect is a separate object from the rocket, so it can be destroyed in mid-flight while
    // the rocket's callback is still outstanding.
    auto* effect = engine().FindObjectOfType<BonusRocketEffectData>();
    ASSERT_NE(effect, nullptr);
    engine().Destroy(effect->gameObject());
    Step();
    EXPECT_EQ(cut->calls, 1) << "a removed effect still reports";
    // Two more seconds outlast the flight that was cut short, so a late second report would be
    // caught.
    RunSeconds(2);
    EXPECT_EQ(cut->calls, 1);
}

TEST_F(Rockets, APooledRocketPointsEitherWayAndItsPictureStaysAtItsPlace) {
    Board(k6x6);
    int horizontal = 0;
    for (int i = 0; i < 40; ++i) {
        Rocket& r = Put<Rocket>("Rocket", i % 6, 0);
        horizontal += r.IsHorrizontal() ? 1 : 0;
        // Going back to the pool each time makes the next round draw a pooled rocket again, so the
        // direction must be chosen anew on each use and not only at creation.
        r.PutBackIntoPool(0);
    }
    EXPECT_GT(horizontal, 8);
    // Forty even draws average 20, and the accepted range of 9 to 31 is wide enough for chance
    // while still ruling out a fixed direction.
    EXPECT_LT(horizontal, 32);
    Rocket& r = PutRocket(1, 1, true);
    r.pictureOffset = {-0.121f, 0, 0};
    // The picture is placed during a frame, so a step is needed after the offset or the direction
    // changes. Upright, the same offset leaves x at 0.
    Step();
    EXPECT_NEAR(r.transform().GetChild(0)->localPosition().x, -0.121f, 1e-5);
    r.SetHorizontal(false);
    Step();
    EXPECT_NEAR(r.transform().GetChild(0)->localPosition().x, 0.f, 1e-5);
}

}  // namespace
