#include "level/LevelManager.h"

#include "support/../level/LevelFixture.h"

namespace tapfall::testing {
namespace {

using LevelManagerTest = LevelTest;

TEST_F(LevelManagerTest, Smoke) {
    LevelManager& m = Play(901);
    EXPECT_EQ(m.gameState(), GameState::Playing);
    EXPECT_EQ(Moves(), 5);
    EXPECT_EQ(Entries().size(), 1u);
}

}  // namespace
}  // namespace tapfall::testing
