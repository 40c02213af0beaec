/*
 * Checks the record of one board cell: how its layer number cycles, which pictures it shows for a
 * layer, what a clone keeps, and what the constructor takes from a template's editor data. The
 * tests on layers start from a block built by Layered and then set public fields directly, so no
 * engine is started here. The later tests go through JSON, reading editor data out of a template
 * tree and blocks out of short texts, where a missing field takes its default and an unknown one
 * is an error.
 */
#include "core/LevelBlock.h"

#include <gtest/gtest.h>

#include "RecordTestUtil.h"

namespace tapfall {
namespace {

LevelBlock Layered(int pictures) {
    LevelBlock b;
    b.icon = "Obstacles/box_1";
    // The + 2 carries the numbering on from the icon, so Layered(2) holds box_1 as icon and box_2
    // and box_3 as layers: three pictures in all.
    for (int i = 0; i < pictures; ++i) b.layers.push_back({"Obstacles/box_" + std::to_string(i + 2), {}, {1, 1}, {}});
    return b;
}

TEST(LevelBlock, ChangeLayerCyclesThroughTheLayerPicturesPlusTwo) {
    LevelBlock b = Layered(2);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        seen.push_back(b.layer);
        b.ChangeLayer();
    }
    // Two layer pictures plus two give a cycle of four values, 0 to 3, so the fifth reading is 0
    // again.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0}));

    // A block without layer pictures must keep the number it has; wrapping it would turn the 2
    // into 0.
    LevelBlock plain;
    plain.layer = 2;
    plain.ChangeLayer();
    EXPECT_EQ(plain.layer, 2);
}

TEST(LevelBlock, GetTexturesShowsLayerMinusOnePicturesThenTheOverlay) {
    LevelBlock b = Layered(2);
    // Turning one layer alone shows that a rotation travels with its own picture. The icon takes
    // index 0 of the result, so layers[1] comes out at index 2.
    b.layers[1].rotation = {0, 0, 90};
    auto sprites = [](const std::vector<LevelBlock::Picture>& p) {
        std::vector<std::string> out;
        for (auto& x : p) out.push_back(x.sprite);
        return out;
    };
    // Layer 0 still shows the icon, and layer 2 adds 2 - 1 = 1 layer picture to it.
    b.layer = 0;
    EXPECT_EQ(sprites(b.GetTextures()), (std::vector<std::string>{"Obstacles/box_1"}));
    b.layer = 2;
    EXPECT_EQ(sprites(b.GetTextures()), (std::vector<std::string>{"Obstacles/box_1", "Obstacles/box_2"}));
    b.layer = 3;
    auto all = b.GetTextures();
    EXPECT_EQ(sprites(all), (std::vector<std::string>{"Obstacles/box_1", "Obstacles/box_2", "Obstacles/box_3"}));
    EXPECT_EQ(all[2].rotation, engine::Vec3(0, 0, 90));  // the turned layer stays turned
    EXPECT_EQ(all[1].rotation, engine::Vec3());

    b.layer = 9;  // more than there are: every picture once
    EXPECT_EQ(b.GetTextures().size(), 3u);

    // The block holds the overlay's template path, while the picture to show is passed in by the
    // caller and lands last in the list.
    b.layer = 0;
    b.overlapBlockObject = "Blocks/Ice";
    EXPECT_EQ(sprites(b.GetTextures("Obstacles/ice")), (std::vector<std::string>{"Obstacles/box_1", "Obstacles/ice"}));
}

TEST(LevelBlock, CloneCopiesEverythingButStartsOnLayerZero) {
    LevelBlock b = Layered(2);
    b.type = BlocksTypes::Item;
    b.template_ = "Blocks/Box";
    b.color = 3;
    b.layer = 2;
    b.rotate = true;
    LevelBlock c = b.Clone();
    EXPECT_EQ(c.layer, 0);
    // Putting the layer back makes the two blocks comparable as a whole, so a field that Clone
    // dropped would show up as a difference.
    c.layer = 2;
    EXPECT_EQ(c, b);
}

TEST(LevelBlock, RotateToggles) {
    LevelBlock b;
    b.Rotate();
    EXPECT_TRUE(b.rotate);
    b.Rotate();
    EXPECT_FALSE(b.rotate);
}

TEST(LevelBlock, ConstructorTakesEditorBehaviourAndLayersOnlyFromAGivenTemplate) {
    EditorTemplateInfo info;
    info.iconType = EditorIconTypes::Layered;
    info.layers = Layered(3).layers;

    LevelBlock withTemplate(BlocksTypes::Item, "Blocks/Box", "Obstacles/box_1", {1, 1}, 2, &info);
    EXPECT_EQ(withTemplate.type, BlocksTypes::Item);
    EXPECT_EQ(withTemplate.template_.Path(), "Blocks/Box");
    EXPECT_EQ(withTemplate.icon, "Obstacles/box_1");
    EXPECT_EQ(withTemplate.color, 2);
    EXPECT_EQ(withTemplate.secondClick, EditorIconTypes::Layered);
    EXPECT_EQ(withTemplate.layers.size(), 3u);

    // The same info is passed again, but the empty template reference makes the constructor ignore
    // it.
    LevelBlock noTemplate(BlocksTypes::Square, TemplateRef(), "Board/square", {2, 1}, 0, &info);
    EXPECT_EQ(noTemplate.secondClick, EditorIconTypes::None);
    EXPECT_TRUE(noTemplate.layers.empty());
    EXPECT_EQ(noTemplate.size, engine::Vec2Int(2, 1));
}

TEST(EditorTemplateInfo, ReadsTheEditorIconAndTheLayerPicturesFromATemplateTree) {
    engine::Json tree = engine::Json::parse(R"({
        "name": "Box",
        "components": [{"type": "IconEditor", "icon": ["Obstacles/box_1"], "iconType": 1}],
        "children": [{"name": "Layers", "components": [{"type": "LayeredBlock", "objects": ["Layers/L1", "Layers/L2"]}],
                      "children": [
                        {"name": "L1", "position": [0, 0.1], "components": [{"type": "SpriteRenderer", "sprite": "Obstacles/box_2"}]},
                        {"name": "L2", "rotation": 90, "scale": 0.5,
                         "components": [{"type": "SpriteRenderer", "sprite": "Obstacles/box_3"}]}]}]})");
    // The layer pictures come in the order the LayeredBlock lists its objects. A single rotation
    // number becomes a turn about z, and a single scale number applies to both x and y.
    EditorTemplateInfo info = EditorTemplateInfo::FromTemplateTree(tree);
    EXPECT_EQ(info.Icon(), "Obstacles/box_1");
    EXPECT_EQ(info.iconType, EditorIconTypes::Layered);
    ASSERT_EQ(info.layers.size(), 2u);
    EXPECT_EQ(info.layers[0].texture, "Obstacles/box_2");
    EXPECT_EQ(info.layers[0].pos, engine::Vec2(0, 0.1f));
    EXPECT_EQ(info.layers[1].rotation, engine::Vec3(0, 0, 90));
    EXPECT_EQ(info.layers[1].scale, engine::Vec2(0.5f, 0.5f));

    EditorTemplateInfo none = EditorTemplateInfo::FromTemplateTree(engine::Json::parse(R"({"name": "Item"})"));
    EXPECT_EQ(none.iconType, EditorIconTypes::None);
    EXPECT_TRUE(none.icons.empty());
    EXPECT_TRUE(none.layers.empty());
}

TEST(LevelBlock, ReadsWithDefaultsAndRejectsUnknownFields) {
    LevelBlock b = testing::ReadText<LevelBlock>("{}");
    EXPECT_EQ(b, LevelBlock{});
    EXPECT_EQ(b.size, engine::Vec2Int(1, 1));
    EXPECT_TRUE(b.template_.Empty());
    // A null reference reads like an absent one instead of being a type error.
    LevelBlock t = testing::ReadText<LevelBlock>(R"({"type": 3, "template": "Blocks/Ice", "overlapBlockObject": null})");
    EXPECT_EQ(t.type, BlocksTypes::Overlap);
    EXPECT_EQ(t.template_.Name(), "Ice");
    auto e = testing::ReadError<LevelBlock>(R"({"templat": "Blocks/Ice"})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path(), "templat");
}

}  // namespace
}  // namespace tapfall
