// The obstacle templates: each is the kind it claims with the rules the levels rely on, and the
// pictures the target kinds count are the ones the obstacles report.
#include <gtest/gtest.h>

#include <algorithm>

#include "ObstacleFixture.h"
#include "board/ColorComponent.h"
#include "core/TargetScriptable.h"
#include "engine/ObjectTemplate.h"
#include "items/Aquarium.h"
#include "items/Box.h"
#include "items/JellySpreading.h"
#include "items/LayeredBlock.h"
#include "items/OverlapItem.h"
#include "items/Snail.h"

using namespace tapfall;
using tapfall::testing::ObstacleTest;

namespace {

// Items are built from their templates alone, without loading a level, and their flags and parts
// are read directly. The second test links two sets of data: the sprite an obstacle carries must
// be among the icons that its target kind lists for the board.
class ObstacleTemplates : public ObstacleTest {
  protected:
    // The null check is an EXPECT because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns a reference.
    Item& Make(const std::string& path) {
        engine::GameObject& go = engine().resources().LoadTemplate(path)->Instantiate(engine());
        Item* item = go.GetComponent<Item>();
        EXPECT_NE(item, nullptr) << path;
        EXPECT_EQ(go.name, TemplateRef(path).Name()) << "the pool makes copies by the template's name";
        return *item;
    }
    // Icons marked uiSprite are left out, so a match with one of those does not count as a board
    // picture.
    std::vector<std::string> BoardPictures(const std::string& kind) {
        std::vector<std::string> out;
        for (auto& s : engine().resources().Load<TargetScriptable>(kind)->targetSprites)
            if (!s.uiSprite) out.push_back(s.icon);
        return out;
    }
    static bool Has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
};

TEST_F(ObstacleTemplates, CarryTheRulesOfTheirKind) {
    Item& box = Make("Blocks/Box");
    EXPECT_TRUE(dynamic_cast<Box*>(&box));
    EXPECT_TRUE(box.fixedPosition && box.nonColoredObstacle);
    ASSERT_TRUE(box.LayeredBlock());
    // A stack shows one object less than the hits left, so two objects are enough to picture three
    // layers.
    EXPECT_EQ(dynamic_cast<LayeredBlock*>(box.LayeredBlock())->objects.size(), 2u) << "up to 3 layers";

    Item& snail = Make("Blocks/Snail");
    auto* s = dynamic_cast<Snail*>(&snail);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->hp, 2);
    EXPECT_TRUE(s->nonColoredObstacle) << "its last point goes through the obstacle rule";
    EXPECT_TRUE(s->eyeAnimator && s->audioSource && s->animator);

    Item& aquarium = Make("Blocks/Aquarium");
    auto* a = dynamic_cast<Aquarium*>(&aquarium);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->nonColoredObstacle && a->audioSource && a->fishEffect);

    EXPECT_TRUE(dynamic_cast<JellySpreading*>(&Make("Blocks/JellySpreading")));

    struct Overlay {
        const char* path;
        bool fixedItem, canBeTouch, destroyWithItem;
    };
    // The two overlays are opposites in all three flags: ice holds its item, takes no tap and
    // leaves the item behind, while a bubble does none of that. The overlay behaviour tests rely
    // on this contrast.
    for (Overlay o :
         {Overlay{"Blocks/Ice", true, false, false}, Overlay{"Blocks/Bubble", false, true, true}}) {
        auto* ov = dynamic_cast<OverlapItem*>(&Make(o.path));
        ASSERT_TRUE(ov) << o.path;
        EXPECT_EQ(ov->fixedItem, o.fixedItem) << o.path;
        EXPECT_EQ(ov->canBeTouch, o.canBeTouch) << o.path;
        EXPECT_EQ(ov->destroyWithItem, o.destroyWithItem) << o.path;
        EXPECT_FALSE(ov->matchable) << o.path;
    }

    Item& toy = Make("Blocks/Toy");
    EXPECT_TRUE(toy.destroyOnBottomRow);
    EXPECT_FALSE(toy.explodable) << "only the bottom row takes the toy";
    Item& stone = Make("Blocks/Stone");
    // The two colour flags are checked as a pair, here and for the crate: a stone must have only
    // the colourless rule and a crate only the coloured one, since a template with both set would
    // leave it unclear which rule applies.
    EXPECT_TRUE(stone.nonColoredObstacle && !stone.coloredObstacle);
    Item& crate = Make("Blocks/Crate");
    EXPECT_TRUE(crate.coloredObstacle && !crate.nonColoredObstacle);
    // Stops the test here if the list is empty, because the next line indexes its first element.
    ASSERT_FALSE(crate.colorComponent.empty());
    EXPECT_EQ(crate.colorComponent[0]->Sprites.size(), 6u) << "one picture per block colour";
    for (Item* i : {&box, &snail, &aquarium, &toy, &stone, &crate}) EXPECT_FALSE(i->matchable);
}

TEST_F(ObstacleTemplates, ReportThePicturesTheirTargetKindsCount) {
    struct Case {
        const char* path;
        const char* kind;
    };
    for (Case c : {Case{"Blocks/Box", "Targets/Box"},
                   {"Blocks/Snail", "Targets/Snail"},
                   {"Blocks/Toy", "Targets/Toy"},
                   {"Blocks/JellySpreading", "Targets/Jelly"}}) {
        Item& item = Make(c.path);
        // Also guards the index below; the first sprite renderer is the one whose picture is
        // compared with the target's icons.
        ASSERT_FALSE(item.sr.empty()) << c.path;
        EXPECT_TRUE(Has(BoardPictures(c.kind), item.sr[0]->sprite->name)) << c.path;
    }
    auto jelly = engine().resources().Load<TargetScriptable>("Targets/Jelly");
    EXPECT_EQ(jelly->template_.Name(), "JellySpreading") << "the board count finds jellies by name";
    // The aquarium is checked apart from the table because the picture that matters is its
    // fishSprite, not its own first sprite. The cast is to a reference, so a template of another
    // kind throws instead of giving null.
    auto& aquarium = dynamic_cast<Aquarium&>(Make("Blocks/Aquarium"));
    EXPECT_TRUE(Has(BoardPictures("Targets/Fish"), aquarium.fishSprite->name));
}

}  // namespace
