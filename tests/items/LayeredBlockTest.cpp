// Layered obstacles: the layers a stack shows, its callback, the level's starting layer, a reused stack.
#include <gtest/gtest.h>

#include "ObstacleFixture.h"
#include "items/Box.h"
#include "items/LayeredBlock.h"

using namespace tapfall;
using tapfall::testing::ObstacleTest;

namespace {

// The tests drive a box's layer stack directly through ChangeLayer and compare its hit counter
// with the layer objects that are active. The first walks the counter up, down and below zero and
// watches the callback; the second starts from a level's layer and then sends the box through the
// pool.
class LayeredBlocks : public ObstacleTest {
  protected:
    // The item must have a layered block, as the result of the cast is dereferenced unchecked.
    static LayeredBlock& Layers(Item& item) { return *dynamic_cast<LayeredBlock*>(item.LayeredBlock()); }
    // How many layer objects are shown; they must be the first ones.
    static int Shown(const LayeredBlock& layers) {
        int n = 0;
        // Set at the first hidden object and never reset, so the order shown, hidden, shown fails
        // the check, although the count returned is still 2.
        bool gap = false;
        for (auto& o : layers.objects) {
            if (o->activeSelf()) {
                EXPECT_FALSE(gap) << "a shown layer after a hidden one";
                ++n;
            } else {
                gap = true;
            }
        }
        return n;
    }
};

TEST_F(LayeredBlocks, ShowOneObjectLessThanTheHitsLeftAndCallBackWhenExactlyNoneIsLeft) {
    Load(Rows({"B"}, R"({"B": {"type": 2, "template": "Blocks/Box"}})"));
    LayeredBlock& layers = Layers(*At(0, 0));
    ASSERT_EQ(layers.objects.size(), 2u);
    struct Case {
        int hits, shown;
    };
    // With two objects, the number shown is the hits left less one, held between 0 and 2: 5 hits
    // still show 2, and both 0 and -1 show none.
    for (Case c : {Case{3, 2}, {5, 2}, {2, 1}, {1, 0}, {0, 0}, {-1, 0}}) {
        // ChangeLayer takes a difference, not a target: going from 3 hits to 5 passes 2, and from
        // 0 to -1 passes -1.
        layers.ChangeLayer(c.hits - layers.currentLayer);
        EXPECT_EQ(layers.currentLayer, c.hits);
        EXPECT_EQ(Shown(layers), c.shown) << "hits left " << c.hits;
        EXPECT_EQ(layers.AnyLayersExist(), c.hits > 0);
    }

    int called = 0;
    // The last case above left the counter at -1, so adding 3 gives 2. The three calls that follow
    // take it to 1, 0 and -1, and only the middle one may call back.
    layers.ChangeLayer(3);  // 2 hits left
    layers.ChangeLayer(-1, [&] { ++called; });
    EXPECT_EQ(called, 0);
    layers.ChangeLayer(-1, [&] { ++called; });
    EXPECT_EQ(called, 1);
    layers.ChangeLayer(-1, [&] { ++called; });
    EXPECT_EQ(called, 1) << "below none is not none";
}

TEST_F(LayeredBlocks, StartOnTheLevelsLayerAndAReusedStackStartsFromTheTemplate) {
    Field& f = Load(Rows({"B.", ".."}, R"({"B": {"type": 2, "template": "Blocks/Box", "layer": 3}})"));
    Item& box = *At(0, 0);
    EXPECT_EQ(Layers(box).currentLayer, 3);
    EXPECT_EQ(Shown(Layers(box)), 2);
    EXPECT_EQ(box.sr.at(0)->sprite->name, "Obstacles/box_1")
        << "the base picture names the box for its target";

    // Leaves one hit on the counter, so a value carried over through the pool would show up as 1
    // instead of the 0 expected below.
    Layers(box).ChangeLayer(-2);
    box.PutBackIntoPool(0);
    Item* again = f.CreateItem("Box", 1, {1, 0});
    ASSERT_EQ(again, &box) << "the pool hands the same copy out again";
    EXPECT_EQ(Layers(box).currentLayer, 0);
    EXPECT_EQ(Shown(Layers(box)), 0);
}

}  // namespace
