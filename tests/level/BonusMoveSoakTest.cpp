// Bonus moves through the level's own move sequence: hundreds of taps on real bonuses of a level full
// of them, overlapping freely, every move reaching its end (after-move, refill) in bounded time.
#include <gtest/gtest.h>

#include "board/Field.h"
#include "engine/Log.h"
#include "items/BonusBoard.h"
#include "items/BonusComponents.h"
#include "items/BonusItem.h"
#include "items/ObstacleComponents.h"
#include "level/LevelManager.h"
#include "level/LevelManagerEvents.h"
#include "level/LevelFixture.h"

using namespace tapfall;

namespace {

class BonusMoves : public tapfall::testing::LevelTest {
protected:
    // The game's own templates (the real bonuses), and a long level of its own.
    BonusMoves() {
        std::vector<std::filesystem::path> roots{tapfall::testing::TestData("bonus-level")};
        for (auto& r : tapfall::testing::GameResourceRoots()) roots.push_back(r);
        Reset({.seed = 11, .resourceRoots = roots});
        auto& reg = engine().registry();
        RegisterBoardComponents(reg);
        RegisterLevelComponents(reg);
        RegisterUiComponents(reg);
        RegisterBonusComponents(reg);
        RegisterObstacleComponents(reg);
    }
};

TEST_F(BonusMoves, HundredsOfBonusTapsEachReachTheEndOfTheirMove) {
    LevelManager& m = Play(950);
    Field& f = Board();
    int afterMoves = 0;
    auto counting = LevelManagerEvents::Of(engine()).OnAfterMove.Subscribe([&] { ++afterMoves; });
    auto& random = engine().random();
    const char* const kinds[] = {"Rocket", "Bomb", "Pinwheel"};
    int taps = 0;
    for (int i = 0; i < 250; ++i) {
        // Resting plain blocks turn into bonuses now and then, so there is always plenty to tap.
        if (i % 3 == 0)
            for (auto& block : BonusBoard(f).GetRandomItems(5, true, false))
                if (block && !block->falling)
                    if (Item* made = f.CreateItem(kinds[random.Range(0, 3)], block->index, block->pos))
                        made->SetColor(random.Range(0, 4));
        std::vector<Item*> ready;
        for (auto& ref : f.GetAllItems())
            if (auto* b = dynamic_cast<BonusItem*>(ref.Get()); b && !b->activated && !b->falling) ready.push_back(b);
        if (!ready.empty()) {
            m.ActivateItem(*ready[size_t(random.Range(0, int(ready.size())))]);
            ++taps;
        }
        Step(random.Range(1, 30));
        ASSERT_EQ(m.gameState(), GameState::Playing);
    }
    ASSERT_GT(taps, 150);
    ASSERT_TRUE(RunUntil([&] { return m.MovesInProgress() == 0; }, 60)) << m.MovesInProgress() << " moves still wait";
    EXPECT_EQ(afterMoves, taps) << "every bonus move has seen its bonuses off";
    EXPECT_EQ(m.moveAfterCounter(), taps) << "and gone on to the refill";
    EXPECT_TRUE(m.destroyingBonusesList.empty());
    for (auto& line : engine().log().Lines()) EXPECT_LT(line.level, engine::LogLevel::Error) << line.text;
    counting.Disconnect();
}

}  // namespace
