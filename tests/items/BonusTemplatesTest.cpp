// The shipped bonus templates and effects: each builds with its kinds, animates only parts it has,
// and removes (or, pooled, deactivates) itself.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "items/Pinwheel.h"
#include "items/Rocket.h"
#include "support/ItemsFixture.h"

using namespace tapfall;
using tapfall::testing::BonusTest;

namespace {

// One test instantiates effect templates straight from the resources and lets the clock run until
// they are gone; the other places the bonus items on a board with Put and reads back their fields.
// Both load a small board first, so the effects and items have a field around them.
class BonusTemplates : public BonusTest {};

TEST_F(BonusTemplates, EveryEffectBuildsPlaysWithoutComplaintAndRemovesItself) {
    Board(std::vector<std::string>(5, "....."));
    for (const char* path : {"DoubleBonusPrefabs/RocketEffect", "DoubleBonusPrefabs/RocketRocket",
                             "DoubleBonusPrefabs/RocketBomb", "DoubleBonusPrefabs/BombBomb",
                             "DoubleBonusPrefabs/BombExplosion", "DoubleBonusPrefabs/Lightning", "Prefabs/firework"}) {
        // Cleared for each path, so a warning found after the run belongs to this template and not
        // to the one before it.
        engine().log().Clear();
        engine::GameObject* go = nullptr;
        ASSERT_NO_THROW(go = &engine().resources().LoadTemplate(path)->Instantiate(engine())) << path;
        // The object may be destroyed while the clock runs, so it is followed through a Ref, which
        // can be tested for emptiness afterwards where a raw pointer would dangle.
        engine::Ref<engine::GameObject> ref = go;
        RunSeconds(3.5);
        EXPECT_TRUE(!ref || !ref->activeSelf()) << path << " is still there";
        for (auto& line : engine().log().Lines())
            EXPECT_LT(line.level, engine::LogLevel::Warning) << path << ": " << line.text;
    }
}

TEST_F(BonusTemplates, TheBonusItemsComeFromThePoolWithTheirKindPartsAndLook) {
    Board(std::vector<std::string>(3, "..."));
    Rocket& r = Put<Rocket>("Rocket", 0, 0);
    EXPECT_EQ(r.type, BonusItemTypes::Rocket);
    EXPECT_TRUE(r.explodable);
    EXPECT_EQ(r.score, 100);
    EXPECT_EQ(r.Bonus(), &r);
    EXPECT_EQ(Put("Bomb", 1, 0).type, BonusItemTypes::Bomb);
    Pinwheel& p = Put<Pinwheel>("Pinwheel", 2, 0);
    EXPECT_EQ(p.type, BonusItemTypes::Pinwheel);
    ASSERT_EQ(p.colorComponents.size(), 6u);
    p.SetColor(3);
    EXPECT_EQ(p.Color(), 3);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(p.colorComponents[size_t(k)]->color, 3) << "a single pinwheel shows the colour it clears";
        // Blades are 60 degrees apart, counted down from 180: blade 0 is at 180, blade 3 at 0 and
        // blade 5 at -120. The comparison is on the plain number, so 240 would not pass for -120.
        EXPECT_FLOAT_EQ(p.colorComponents[size_t(k)]->transform().localRotation(), float((3 - k) * 60))
            << "blade " << k << " stays at its place";
    }
    // The turn is measured as a difference, so the test does not depend on the angle at which the
    // pinwheel starts.
    const float before = p.childTransform->transform().localRotation();
    Step(10);
    EXPECT_NEAR(p.childTransform->transform().localRotation() - before, 10.f, 1e-3) << "a degree per frame";
}

}  // namespace
