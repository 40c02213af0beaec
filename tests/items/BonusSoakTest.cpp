// Many automatic, bonus-heavy moves on boards seeded full of bonuses: every activation reports once and
// within a bound, however the effects overlap.
#include <gtest/gtest.h>

#include "board/Field.h"
#include "items/BonusBoard.h"
#include "items/Rocket.h"
#include "support/ItemsFixture.h"

using namespace tapfall;
using tapfall::testing::BonusTest;

namespace {

class BonusSoak : public BonusTest {
protected:
    // Fills empty cells with a bonus (half of them) or a block, and turns a few resting blocks into
    // bonuses, so that there is always plenty to tap.
    void Seed(Field& f) {
        auto& random = engine().random();
        const char* const kinds[] = {"Rocket", "Bomb", "Pinwheel"};
        auto make = [&](int x, int y, bool bonus) {
            Item* made = f.CreateItem(bonus ? kinds[random.Range(0, 3)] : "Item", x + f.size.x * y, {x, y});
            if (made) made->SetColor(random.Range(0, 4));
        };
        for (int y = 0; y < f.size.y; ++y)
            for (int x = 0; x < f.size.x; ++x)
                if (!f.GetItem(x, y)) make(x, y, random.Chance(0.5f));
        for (auto& block : BonusBoard(f).GetRandomItems(8, true, false))
            if (block && !block->falling) make(block->pos.x, block->pos.y, true);
    }
};

TEST_F(BonusSoak, HundredsOfOverlappingBonusMovesAllReportOnceAndNeverWaitForever) {
    Field& f = Board(std::vector<std::string>(8, "........"));
    for (auto& i : f.GetAllItems()) i->PutBackIntoPool(0);
    Seed(f);
    // The board refills and items fall while the effects run, as in a level.
    Context().loaded = true;
    struct Move {
        std::shared_ptr<Report> report;
        BonusItem::UseRef tapped;
        double started = 0;
        bool closed = false;
    };
    std::vector<Move> moves;
    auto& random = engine().random();
    const int kMoves = 300;
    double longest = 0;
    for (int m = 0; m < kMoves; ++m) {
        // A tap on a random bonus that is still waiting, a new one every few frames.
        std::vector<BonusItem*> ready;
        for (auto& i : f.GetAllItems())
            if (auto* b = dynamic_cast<BonusItem*>(i.Get()); b && !b->activated && b->OnBoard()) ready.push_back(b);
        if (!ready.empty()) {
            BonusItem* b = ready[size_t(random.Range(0, int(ready.size())))];
            moves.push_back({Activate(*b, true), b, engine().time().time});
        }
        Step(random.Range(1, 25));
        // The move's end: the tapped bonus still on the board is finished; the board refills.
        for (auto& mv : moves) {
            if (mv.closed || mv.report->calls == 0) continue;
            mv.closed = true;
            longest = std::max(longest, mv.report->at - mv.started);
            if (BonusItem* t = mv.tapped.Get(); t && t->OnBoard()) t->DestroyItemFinish(0, false, "", false);
        }
        if (m % 10 == 9) Seed(f);
        ASSERT_LT(engine().ObjectCount(), 4000u) << "effects remove themselves";
    }
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(moves.begin(), moves.end(), [](const Move& mv) { return mv.report->calls > 0; });
    }, 60)) << "every move reports";
    RunSeconds(5);
    int reportedTwice = 0;
    for (auto& mv : moves) reportedTwice += mv.report->calls > 1 ? 1 : 0;
    EXPECT_EQ(reportedTwice, 0);
    EXPECT_GT(moves.size(), size_t(kMoves / 2));
    EXPECT_LT(longest, 30.0) << "no move takes unboundedly long";
    EXPECT_EQ(LiveObjectsNamed("RocketEffect") + LiveObjectsNamed("RocketRocket") + LiveObjectsNamed("RocketBomb") +
                  LiveObjectsNamed("BombBomb"),
              0);
    for (auto& entry : f.blockColumn) EXPECT_EQ(entry, nullptr) << "no column stays blocked";
}

}  // namespace
