// Boxes: one layer per move, each hit with its sound, effect and animation; the last hit removes the box.
#include <gtest/gtest.h>

#include "ObstacleFixture.h"
#include "engine/ParticleBurst.h"
#include "items/Box.h"
#include "items/LayeredBlock.h"

using namespace tapfall;
using tapfall::testing::ObstacleTest;

namespace {

class Boxes : public ObstacleTest {
  protected:
    int ActiveNamed(const std::string& name) {
        int n = 0;
        for (auto* go : engine().FindObjectsOfType<engine::ParticleBurst>())
            if (go->gameObject().name == name) ++n;
        return n;
    }
};

TEST_F(Boxes, ATwoLayerBoxNeedsTwoMovesAndEachHitIsHeardAndSeen) {
    Field& f = Load(LevelFile("Box"));
    Box* box = dynamic_cast<Box*>(At(1, 1));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->LayeredBlock()->CurrentLayer(), 2);

    // Two neighbours in one move take one layer: a box starts its destruction once a move.
    const int blocks = At(0, 1)->score + At(2, 1)->score;
    Move({At(0, 1), At(2, 1)});
    EXPECT_EQ(Context().score, blocks + box->score) << "a hit the box survives still scores";
    EXPECT_EQ(f.GetItem(1, 1), box);
    EXPECT_TRUE(box->gameObject().activeSelf());
    EXPECT_EQ(box->LayeredBlock()->CurrentLayer(), 1);
    EXPECT_EQ(sounds().Count("Sounds/box_hit"), 1);
    EXPECT_EQ(ActiveNamed("Splinters"), 1);
    Step();
    EXPECT_TRUE(box->animator->IsInState("hit"));
    for (auto& name : Reported()) EXPECT_NE(name, "Obstacles/box_1") << "a box that stays is not collected";

    Move({At(1, 0)});
    EXPECT_EQ(f.GetItem(1, 1), nullptr);
    EXPECT_FALSE(box->gameObject().activeSelf());
    EXPECT_EQ(sounds().Count("Sounds/box_hit"), 2);
    auto r = Reported();
    EXPECT_EQ(std::count(r.begin(), r.end(), "Obstacles/box_1"), 1);
}

}  // namespace
