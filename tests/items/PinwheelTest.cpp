// Pinwheels: the single effect with its timing, the conversion of a colour into bonuses that all go
// off, the double-pinwheel sweep, and the finishing sequence that ends once every bonus it waits for
// has ended, whoever set it off.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/Field.h"
#include "items/Bomb.h"
#include "items/BonusBoard.h"
#include "items/Pinwheel.h"
#include "items/Rocket.h"
#include "items/RocketTrigger.h"
#include "support/ItemsFixture.h"

using namespace tapfall;
using tapfall::testing::BonusTest;

namespace {

// Helpers shared by the timing and colour checks below. The tests advance the engine themselves,
// so expected times are sums of the effect's waits plus a small allowance counted in frames.
class Pinwheels : public BonusTest {
protected:
    // A wait ends in the first frame at or after its time, so each can take up to one frame more.
    static void ExpectTook(double took, double nominal, int waits) {
        EXPECT_GE(took, nominal - 1e-6);
        // The upper bound grants one frame of 1/60 s per wait and one more for noticing the end.
        // With a nominal 1.2 s and 3 waits the accepted range is 1.2 to about 1.267 s.
        EXPECT_LE(took, nominal + (waits + 1) / 60.0);
    }
    Pinwheel& PutPinwheel(int x, int y, int colour) {
        Pinwheel& p = Put<Pinwheel>("Pinwheel", x, y);
        p.SetColor(colour);
        return p;
    }
    // Empty references and items that are not matchable are skipped. That leaves out the pinwheel
    // itself, which carries the same colour: with a pinwheel of colour 1 on kPaint the result is
    // 6, the painted blocks alone.
    int CountColour(int colour) {
        int n = 0;
        for (auto& i : field().GetAllItems())
            if (i && i->matchable && i->Color() == colour) ++n;
        return n;
    }
};

const std::vector<std::string> kRows(5, ".....");
// Only colours 0 to 3 are painted, so a pinwheel of colour 5 finds no block to clear, while colour
// 1 has exactly six.
const std::vector<std::string> kPaint = {"01230", "12301", "23012", "30123", "01230"};

TEST_F(Pinwheels, APinwheelWhoseColourIsGoneWindsUpFindsNothingAndFinishesAfterOnePointTwoSeconds) {
    Board(kRows, kPaint);
    Pinwheel& p = PutPinwheel(2, 2, 5);
    const double t0 = engine().time().time;
    auto report = Activate(p, true);
    EXPECT_EQ(Sounds().played, std::vector<std::string>{"windup"});
    ASSERT_TRUE(Finish(report, 5));
    // With no block to hit, the beam part of the duration drops out: 1.0 s of wind-up and 0.2 s at
    // the end remain.
    ExpectTook(report->at - t0, 1.2, 3);
    EXPECT_EQ(report->calls, 1);
    EXPECT_EQ(Sounds().Count("beam"), 0);
    EXPECT_EQ(Cells()[2], "oo.oo") << "the pinwheel is finished, nothing else";
    EXPECT_EQ(ScorePops(), std::vector<int>{100}) << "its own score, shown once at the end";
}

TEST_F(Pinwheels, APinwheelClearsEveryBlockOfItsColourOneBeamAfterAnother) {
    Board(kRows, kPaint);
    Pinwheel& p = PutPinwheel(2, 2, 1);  // replaces a 0
    const int blues = CountColour(1);
    ASSERT_EQ(blues, 6);
    const double t0 = engine().time().time;
    auto report = Activate(p, false);
    EXPECT_TRUE(p.falling) << "out of every group search";
    EXPECT_EQ(p.LayerName(), "UI");
    // 1.05 s lies between the end of the wind-up at 1.0 s and the first beam, which comes no
    // sooner than 1.1 s. A longer run here would already lose a block.
    RunSeconds(1.05);
    EXPECT_EQ(CountColour(1), blues) << "nothing during the wind-up";
    ASSERT_TRUE(Finish(report, 5));
    EXPECT_EQ(CountColour(1), 0);
    // 25 cells less the pinwheel and six blocks leaves 18. The count is exact only because the
    // board does not refill during this test.
    EXPECT_EQ(int(field().GetAllItems().size()), 25 - 1 - blues);
    // Six beams give 1.0 + 0.6 + 0.2 = 1.8 s. The waits are counted as one per beam plus three,
    // since each may overrun by a frame.
    ExpectTook(report->at - t0, 1.0 + 0.1 * blues + 0.2, blues + 3);
    EXPECT_EQ(Sounds().Count("beam"), blues);
    // One pop carries the whole sum, 600 for the blocks and 100 for the pinwheel, so separate pops
    // per block would fail here.
    EXPECT_EQ(ScorePops(), std::vector<int>{100 * (blues + 1)});
    EXPECT_FALSE(p.gameObject().activeSelf());
}

TEST_F(Pinwheels, APinwheelAndARocketTurnSevenBlocksIntoRocketsOneByOneThatAllGoOffAtOnce) {
    const std::vector<std::string> rows(6, "......");
    const std::vector<std::string> paint = {"401234", "123401", "230120", "341230", "012341", "124034"};
    Board(rows, paint, 5);
    Pinwheel& p = PutPinwheel(2, 2, 4);       // on a 0
    Rocket& partner = PutRocket(3, 2, true);  // on a 1
    ASSERT_EQ(CountColour(4), 7);

    // Per frame: the rockets made so far (the move's list) and how many of them have gone off.
    struct Probe {
        double t;
        size_t made;
        int off;
    };
    std::vector<Probe> probes;
    // This is a reference to the move's own list, so the hook sees it grow frame by frame; a copy
    // would stay as it was at this point.
    auto& made = Context().DestroyingBonusesList();
    host().SetAfterFrame([&] {
        int off = 0;
        for (auto& m : made)
            if (auto* b = dynamic_cast<BonusItem*>(m.Get()); b && b->activated) ++off;
        probes.push_back({engine().time().time, made.size(), off});
    });
    const double t0 = engine().time().time;
    auto report = Activate(partner, true);
    EXPECT_TRUE(partner.doubleBonus);
    ASSERT_TRUE(Finish(report, 10));
    // The hook writes to locals of this test by reference, so it is taken off once the sampling is
    // over.
    host().SetAfterFrame({});
    EXPECT_EQ(report->calls, 1);

    // One more each 0.1 s after the 0.3 s gathering and the 1.0 s wind-up; none goes off before the
    // last is made, then all seven in one frame.
    std::vector<double> appeared;
    size_t last = 0;
    for (auto& pr : probes) {
        if (pr.made > last) {
            // The list may grow by one entry at most between two samples. Two rockets made in the
            // same frame would jump from, say, 2 to 4 and fail.
            EXPECT_EQ(pr.made, last + 1) << "one at a time";
            appeared.push_back(pr.t - t0);
        }
        last = pr.made;
        // Any count from 1 to 6 would mean that a rocket went off ahead of the others, which could
        // destroy blocks still waiting to be turned.
        EXPECT_TRUE(pr.off == 0 || pr.off == 7) << "at " << pr.t - t0 << ": " << pr.off << " gone off";
    }
    ASSERT_EQ(appeared.size(), 7u);
    ExpectTook(appeared[0], 0.3 + 1.0 + 0.1, 3);
    // The gap between two rockets gets a single frame of slack, so it must lie between 0.1 and
    // about 0.117 s.
    for (size_t k = 1; k < appeared.size(); ++k) ExpectTook(appeared[k] - appeared[k - 1], 0.1, 0);
    EXPECT_EQ(probes.back().off, 7);
    for (auto& m : made) EXPECT_EQ(dynamic_cast<Rocket*>(m.Get()) != nullptr, true);
    EXPECT_EQ(Sounds().Count("beam"), 7);
    EXPECT_EQ(CountColour(4), 0);
    EXPECT_FALSE(p.gameObject().activeSelf());
    EXPECT_FALSE(partner.gameObject().activeSelf());
}

TEST_F(Pinwheels, TheFlightsOfTheMadeRocketsAllEndBeforeThePinwheelReports) {
    const std::vector<std::string> rows(6, "......");
    const std::vector<std::string> paint = {"401234", "123401", "230120", "341230", "012341", "124034"};
    Board(rows, paint, 5);
    PutPinwheel(2, 2, 4);
    Rocket& partner = PutRocket(3, 2, true);
    int mostFlights = 0;
    // The peak over all frames is kept, because the flights are gone again by the time the report
    // arrives. A peak of seven also shows that the flights overlap.
    host().SetAfterFrame([&] { mostFlights = std::max(mostFlights, LiveObjectsNamed("RocketEffect")); });
    auto report = Activate(partner, true);
    // Running stops as soon as the report has arrived, so the heads are examined in the state they
    // have at that moment, not after further frames.
    ASSERT_TRUE(RunUntil([&] { return report->calls > 0; }, 10));
    host().SetAfterFrame({});
    EXPECT_EQ(mostFlights, 7);
    for (auto* head : engine().FindObjectsOfType<RocketTrigger>()) EXPECT_FALSE(head->start) << "a head still flies";
}

TEST_F(Pinwheels, TwoPinwheelsSweepEveryColumnOneStepEachAndAreFinishedAfterTheSweep) {
    const std::vector<std::string> rows(5, "..#..#..");
    Board(rows);
    Pinwheel& a = PutPinwheel(0, 0, 1);
    Pinwheel& b = PutPinwheel(1, 0, 3);
    // The two pinwheels are left out because the score expected at the end counts only the blocks,
    // 100 each.
    const int blocks = int(field().GetAllItems().size()) - 2;
    const double t0 = engine().time().time;
    auto report = Activate(a, true);
    // At 2.05 s the eighth step, due at 2.1 s or later, is still to come, so both pinwheels are
    // observed before the sweep is over.
    ASSERT_TRUE(RunUntil([&] { return engine().time().time - t0 > 0.3 + 1.0 + 0.75; }, 5));
    EXPECT_TRUE(a.OnBoard() && b.OnBoard()) << "the sweep itself leaves both";
    std::vector<int> look;
    for (auto& c : a.colorComponents) look.push_back(c->color);
    // The six parts carry the colours 0 to 5 once each in this fixed order, although the pinwheels
    // were given the single colours 1 and 3.
    EXPECT_EQ(look, (std::vector<int>{2, 5, 0, 4, 3, 1}));
    ASSERT_TRUE(Finish(report, 5));
    EXPECT_EQ(report->calls, 1);
    // Gathering 0.3 s, wind-up 1.0 s, eight column steps of 0.1 s and 0.2 s at the end make 2.3 s.
    ExpectTook(report->at - t0, 0.3 + 1.0 + 8 * 0.1 + 0.2, 8 + 4);
    EXPECT_EQ(Sounds().Count("beam"), 8) << "one step per column, holes included";
    EXPECT_TRUE(field().GetAllItems().empty());
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_EQ(ScorePops(), std::vector<int>{100 * blocks});
}

TEST_F(Pinwheels, TheFinishingSequenceEndsOnceEveryBonusItWaitsForHasEndedWhoeverSetItOff) {
    Board(std::vector<std::string>(6, "......"));
    Rocket& early = PutRocket(0, 0, true);      // went off and ended before the sequence
    Rocket& other = PutRocket(0, 5, true);      // set off by someone else while the sequence runs
    Bomb& waiting = Put<Bomb>("Bomb", 3, 3);    // still waiting: the sequence sets it off
    Rocket& gone = PutRocket(5, 2, false);      // went back to the pool without going off
    auto firstDone = Activate(early, false);
    ASSERT_TRUE(RunUntil([&] { return firstDone->calls > 0; }, 3));
    // The list is filled while the last rocket is still on the board, and the rocket is pooled
    // only afterwards. Its entry therefore names a bonus that will never report an end.
    std::vector<BonusItem::UseRef> list2{&early, &waiting, &other, &gone};
    gone.PutBackIntoPool(0);

    auto report = std::make_shared<Report>();
    engine::Engine* e = &engine();
    // The counter sits in a shared pointer held by the callback, so it stays valid however late
    // the call comes. Only the first call records the time, while further calls still raise the
    // count.
    BonusBoard(field()).PinwheelEffectFinish([report, e] { if (report->calls++ == 0) report->at = e->time().time; },
                                             list2, 700, {}, {}, false);
    EXPECT_TRUE(waiting.activated) << "set off at once";
    // The other rocket goes off only after the sequence has been running for 0.2 s, so the
    // sequence cannot know its end from a callback of its own.
    RunSeconds(0.2);
    auto otherDone = Activate(other, false);
    ASSERT_TRUE(RunUntil([&] { return report->calls > 0; }, 5)) << "never waits forever";
    EXPECT_EQ(otherDone->calls, 1);
    // The sequence may end together with the other rocket but not before it.
    EXPECT_GE(report->at, otherDone->at);
    // A further second gives a second report the chance to show up before the count is checked
    // again.
    RunSeconds(1);
    EXPECT_EQ(report->calls, 1);
    EXPECT_EQ(ScorePops().back(), 700);
}

TEST_F(Pinwheels, APinwheelOffTheBoardStillReports) {
    Board(kRows, kPaint);
    Pinwheel& p = PutPinwheel(2, 2, 1);
    // Deactivating the object takes the pinwheel off the board before it is set off. The callback
    // must still come, or a move counting on it would never end.
    p.gameObject().SetActive(false);
    auto report = Activate(p, false);
    EXPECT_EQ(report->calls, 1);
}

}  // namespace
