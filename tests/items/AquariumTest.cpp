// Aquariums: every hit releases a fish for the fish target until it is done; never removed.
#include <gtest/gtest.h>

#include "ObstacleFixture.h"
#include "engine/ParticleBurst.h"
#include "engine/Sprite.h"
#include "items/Aquarium.h"

using namespace tapfall;
using tapfall::testing::ObstacleTest;

namespace {

// Checks when an aquarium releases a fish and that it outlives its hits. The fixture loads a level
// with an aquarium at (1, 1), and FishTarget installs a target entry with a sprite-report callback
// that counts the fish down, so the aquarium's own reports close the target. The tests then hit it
// through its neighbours or directly and read the reports, the flying effects, the sound and the
// animation.
class Aquariums : public ObstacleTest {
  protected:
    void SetUp() override {
        Load(LevelFile("Aquarium"));
        aquarium = dynamic_cast<Aquarium*>(At(1, 1));
        ASSERT_NE(aquarium, nullptr);
        ASSERT_TRUE(aquarium->fishSprite);
    }
    // The level's fish target as its panel entry would count it.
    void FishTarget(int count) {
        // A count below 1 gives a target that is done from the start. Otherwise each report of the
        // fish sprite lowers left and the entry closes at zero: with 2, the first report leaves 1
        // and the second closes it.
        left = count;
        Context().targetEntries = {{{aquarium->fishSprite}, count < 1}};
        Context().onDestroySprite = [this](const DefaultLevelContext::SpriteReport& r) {
            if (r.image == aquarium->fishSprite && --left <= 0) Context().targetEntries[0].done = true;
        };
    }
    // Reports add up over the moves, so the result is a running total and not the fish of the last
    // move.
    int Fish() {
        auto r = Reported();
        return int(std::count(r.begin(), r.end(), "Obstacles/fish"));
    }
    std::vector<engine::ParticleBurst*> FishEffects() {
        std::vector<engine::ParticleBurst*> out;
        for (auto* p : engine().FindObjectsOfType<engine::ParticleBurst>())
            if (p->gameObject().name == "FishEffect") out.push_back(p);
        return out;
    }
    Aquarium* aquarium = nullptr;
    int left = 0;
};

TEST_F(Aquariums, ReleaseAFishForEveryHitUntilTheFishTargetIsDone) {
    FishTarget(2);
    Move({At(0, 1)});
    ASSERT_EQ(Fish(), 1);
    for (auto& r : Context().spriteReports)
        if (r.image == aquarium->fishSprite) {
            EXPECT_EQ(r.position, aquarium->transform().position().xy());
            EXPECT_EQ(r.item.Get(), aquarium);
        }
    EXPECT_TRUE(aquarium->audioSource->isPlaying());
    Step();
    EXPECT_TRUE(aquarium->animator->IsInState("fish"));
    auto effects = FishEffects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->transform().position(), (aquarium->transform().position() + engine::Vec3{0, 1, 0}));

    // Neighbours and direct hits alike, as many as come; the target is done after the second fish.
    Move({At(1, 0), At(2, 1)});
    // The target has closed by now, so this direct hit must add neither a fish nor an effect.
    StartMove();
    Hit(*aquarium);
    EndMove();
    EXPECT_EQ(Fish(), 2);
    EXPECT_EQ(FishEffects().size(), 2u);
    EXPECT_EQ(At(1, 1), aquarium) << "an aquarium stays";
    EXPECT_TRUE(aquarium->gameObject().activeSelf());

    RunSeconds(2);
    EXPECT_TRUE(FishEffects().empty()) << "a fish swims away and is gone";
}

TEST_F(Aquariums, WithoutAFishTargetHitsDoNothing) {
    // FishTarget is not called in this test, so no entry asks for a fish.
    Move({At(0, 1)});
    StartMove();
    Hit(*aquarium);
    EndMove();
    EXPECT_EQ(Fish(), 0);
    EXPECT_TRUE(FishEffects().empty());
    EXPECT_FALSE(aquarium->audioSource->isPlaying());
    EXPECT_EQ(At(1, 1), aquarium);
}

}  // namespace
