// Items: colour, drawing order, the way back to the pool, taps, kind changes and group hints.
#include <gtest/gtest.h>

#include "board/ColorComponent.h"
#include "board/Field.h"
#include "board/IOverlapItem.h"
#include "board/Icon.h"
#include "board/Item.h"
#include "board/ItemTypeChanger.h"
#include "board/Square.h"
#include "engine/InputSystem.h"
#include "support/BoardFixture.h"

using namespace tapfall;
using tapfall::testing::BoardTest;
using engine::Vec2Int;
using engine::Vec3;

namespace {

// Drives single items on a small loaded board and checks both the item and the cell it stands in.
// LoadLevel supplies the board, Paint sets known colours where a test depends on groups, and
// CheckMatches then fills the group list in Context. RunSeconds lets delays and animations
// proceed. Event handlers capture local variables by reference, so they are disconnected before
// the test ends.
class Items : public BoardTest {};

constexpr const char* kLegend = R"({"S": {"type": 2, "template": "Prefabs/TestStone"},
                                    "J": {"type": 2, "template": "Blocks/TestJoker"},
                                    "H": {"type": 2, "template": "Prefabs/TestShifting"}})";

// Color() has three sources: the joker answers kAnyColor, the stone kNoColor, and a block the
// value held by its first ColorComponent. The stored value and the sprite may differ: 9 is kept
// and sent to subscribers, while the picture stays at item_5.
TEST_F(Items, ColourIsAnyColourColourlessOrTheFirstComponentsAndShowsItsSprite) {
    Field& f = LoadLevel(Rows({"JS."}, kLegend));
    EXPECT_EQ(f.GetItem(0, 0)->Color(), Item::kAnyColor);
    EXPECT_EQ(f.GetItem(1, 0)->Color(), Item::kNoColor);
    Item& block = *f.GetItem(2, 0);
    ColorComponent& cc = *block.colorComponent.at(0);
    block.SetColor(3);
    EXPECT_EQ(block.Color(), 3);
    EXPECT_EQ(cc.spriteRenderer->sprite->name, "Blocks/item_3");
    // A colour beyond the sprites shows the last one but is kept as it is.
    int seen = -1;
    auto c = cc.OnColorChanged.Subscribe([&](int v) { seen = v; });
    block.SetColor(9);
    EXPECT_EQ(block.Color(), 9);
    EXPECT_EQ(seen, 9);
    EXPECT_EQ(cc.spriteRenderer->sprite->name, "Blocks/item_5");
    c.Disconnect();
}

TEST_F(Items, DrawingOrderFollowsTheRowAndComesBackAfterATutorialLift) {
    Field& f = LoadLevel(Rows({"..", ".."}));
    Item& top = *f.GetItem(0, 0);
    Item& low = *f.GetItem(0, 1);
    // The upper row gets the higher order: 20 for row 0 of this two-row board and 19 for row 1.
    EXPECT_EQ(top.SortingOrder(), 20);
    EXPECT_EQ(low.SortingOrder(), 19);
    EXPECT_EQ(top.LayerName(), "Items");
    int raised = 0;
    auto c = top.OnSetLayer.Subscribe([&](int v) { raised = v; });
    // The backup has to come before SetLayer, since RestoreLayer brings back what was stored here.
    // Subscribers receive the order plus one, so 5 arrives as 6.
    top.BackupLayer();
    top.SetLayer(5, "Popups");
    EXPECT_EQ(raised, 6);
    EXPECT_EQ(top.LayerName(), "Popups");
    top.RestoreLayer();
    EXPECT_EQ(top.LayerName(), "Items");
    EXPECT_EQ(top.SortingOrder(), 20);
    c.Disconnect();
}

// With a delay the item is moved away at once but keeps its cell and stays active until the time
// is up. At 0.3 of the 0.5 seconds both still hold; at 0.6 the cell is empty.
TEST_F(Items, GoingBackToThePoolClearsTheCellNowOrAfterTheDelay) {
    Field& f = LoadLevel(Rows({"...", "..."}));
    Item& now = *f.GetItem(0, 0);
    now.PutBackIntoPool(0);
    EXPECT_EQ(f.GetItem(0, 0), nullptr);
    EXPECT_FALSE(now.gameObject().activeSelf());
    EXPECT_EQ(now.transform().position(), (Vec3{-2000, 0, 0}));

    Item& later = *f.GetItem(1, 0);
    later.PutBackIntoPool(0.5f);
    EXPECT_EQ(later.transform().position(), (Vec3{-2000, 0, 0})) << "out of sight at once";
    EXPECT_EQ(f.GetItem(1, 0), &later);
    RunSeconds(0.3);
    EXPECT_TRUE(later.gameObject().activeSelf());
    RunSeconds(0.3);
    EXPECT_EQ(f.GetItem(1, 0), nullptr);
    EXPECT_FALSE(later.gameObject().activeSelf());

    // A block that took the cell meanwhile stays when the delayed one finally leaves.
    Item& old = *f.GetItem(2, 0);
    old.PutBackIntoPool(0.2f);
    // Empties the cell without touching the old item, whose delayed return is still running. When
    // that return ends it may clear only cells that still hold the old item, or the fresh block
    // would vanish from the table.
    f.FillItemsArray(nullptr, 2, 0, {1, 1}, false);
    Item* fresh = f.CreateItem("Item", 2, {2, 0});
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, &old);
    RunSeconds(0.4);
    EXPECT_FALSE(old.gameObject().activeSelf());
    EXPECT_EQ(f.GetItem(2, 0), fresh);
}

// The state is checked first: only Playing and Tutorial let a tap through. Within them a waiting
// boost makes up for an item that is not touchable, but it does not help in Win.
TEST_F(Items, ATapIsAcceptedOnlyWhilePlayingAndWhenTheItemIsTouchable) {
    Field& f = LoadLevel(Rows({".."}));
    Item& item = *f.GetItem(0, 0);
    int pressed = 0;
    auto c = item.OnPress.Subscribe([&] { ++pressed; });
    struct Case {
        GameState state;
        bool touchable, boost;
        bool accepted;
    };
    const Case cases[] = {
        {GameState::Playing, true, false, true},   {GameState::Tutorial, true, false, true},
        {GameState::Prepare, true, false, false},  {GameState::Pause, true, false, false},
        {GameState::Playing, false, false, false}, {GameState::Playing, false, true, true},
        {GameState::Win, false, true, false},
    };
    for (const Case& k : cases) {
        Context().state = k.state;
        Context().boostWaiting = k.boost;
        item.touchable = k.touchable;
        // The tap counter keeps running across the cases, so the difference is compared.
        const int before = Context().taps;
        pressed = 0;
        item.ActivateItem();
        EXPECT_EQ(Context().taps - before, k.accepted ? 1 : 0) << int(k.state) << k.touchable << k.boost;
        EXPECT_EQ(pressed, k.accepted ? 1 : 0);
    }
    c.Disconnect();
}

// The painted rows hold one group, the five 1s on top. No other neighbours share a colour, so the
// block at (1, 1) counts only itself and shows no hint.
TEST_F(Items, AGroupSearchShowsTheBonusHintOfTheGroupSize) {
    Field& f = LoadLevel(Rows({".....", ".....", "....."}), 6);
    Paint({"11111", "23452", "34523"});
    f.CheckMatches(2);
    auto hintOf = [&](int x, int y) {
        return f.GetItem(x, y)->gameObject().transform().Find("Sprite/Hint")->gameObject().GetComponent<Icon>();
    };
    // Five in a row earn the first bonus of the table (a rocket): each member shows its hint.
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(f.GetItem(x, 0)->localMatches, 5);
        EXPECT_EQ(f.GetItem(x, 0)->bonusNum, 1);
        auto sprite = hintOf(x, 0)->spriteRenderer->sprite;
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->name, "Blocks/hint_rocket");
    }
    EXPECT_EQ(f.GetItem(1, 1)->localMatches, 1);
    EXPECT_FALSE(hintOf(1, 1)->spriteRenderer->sprite);
    // The group breaks up: the hint goes.
    f.GetItem(2, 0)->SetColor(5);
    f.CheckMatches(2);
    EXPECT_FALSE(hintOf(0, 0)->spriteRenderer->sprite);
}

// Groups are recorded where the scan, row by row from the left, first meets them. In the third
// case that gives the 1s and the 0s of the top row, then three 3s, two 4s and two 5s: 2, 2, 3, 2,
// 2.
TEST_F(Items, TheBoardScanRecordsEachGroupOnceAndLeavesOutLoneAndFallingBlocks) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> sizes;  // of the recorded groups, in scan order
    };
    const Case cases[] = {
        {"square of four", {"1123", "1145", "2356"}, {4}},
        {"lone blocks only", {"1234", "2345", "3452"}, {}},
        {"groups in scan order", {"1100", "2345", "3345"}, {2, 2, 3, 2, 2}},
    };
    for (const Case& c : cases) {
        Restart();
        Field& f = LoadLevel(Rows({"....", "....", "...."}), 6);
        Paint(c.rows);
        f.CheckMatches(2);
        std::vector<int> sizes;
        for (auto& g : Context().groups) sizes.push_back(int(g.items.size()));
        EXPECT_EQ(sizes, c.sizes) << c.name;
    }
    // Two jokers together make a group; a falling block joins none.
    Restart();
    Field& f = LoadLevel(Rows({"JJ..", "....", "...."}, kLegend), 6);
    Paint({"..12", "3412", "5656"});
    // This block has colour 1 like the one above it, and would pair with it if it were not
    // falling. What remains are the two jokers and the two 2s in the last column.
    f.GetItem(2, 1)->falling = true;
    f.CheckMatches(2);
    std::vector<int> sizes;
    for (auto& g : Context().groups) sizes.push_back(int(g.items.size()));
    EXPECT_EQ(sizes, (std::vector<int>{2, 2}));
    for (auto& g : Context().groups) EXPECT_FALSE(g.Contains(f.GetItem(2, 1)));
}

// SetType returns the new item, which takes over the cell and position. Its second argument
// decides how the old one leaves: true hides it at once, false goes through its destroy event.
TEST_F(Items, ChangingAnItemsKindPutsTheNewItemInItsCell) {
    Field& f = LoadLevel(Rows({"...", "..."}));
    Item& old = *f.GetItem(1, 1);
    Item* joker = old.GetComponent<ItemTypeChanger>()->SetType("TestJoker", true);
    ASSERT_NE(joker, nullptr);
    EXPECT_EQ(f.GetItem(1, 1), joker);
    EXPECT_EQ(joker->pos, (Vec2Int{1, 1}));
    EXPECT_EQ(joker->transform().position().xy(), f.GetWorldPosition({1, 1}));
    EXPECT_FALSE(old.gameObject().activeSelf());

    Item& other = *f.GetItem(0, 0);
    int destroyed = 0;
    auto c = other.OnDestroyEvent.Subscribe([&] { ++destroyed; });
    Item* replaced = other.GetComponent<ItemTypeChanger>()->SetType("Item", false);
    EXPECT_EQ(destroyed, 1) << "without hideInstantly the old item is destroyed";
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(f.GetItem(0, 0), replaced);
    c.Disconnect();
}

TEST_F(Items, APooledItemsPartsStartWhereTheTemplateHadThem) {
    Field& f = LoadLevel(Rows({"H."}, kLegend));
    Item& item = *f.GetItem(0, 0);
    auto* left = item.transform().Find("Left");
    auto* right = item.transform().Find("Right");
    // The parts are moved before the item goes back, so the copy handed out again shows whether
    // its layout is reset. The pointers stay usable because it is the same copy.
    left->SetLocalPosition({3, 3, 0});
    right->SetLocalPosition({-1, 0, 0});
    item.PutBackIntoPool(0);
    Item* again = f.CreateItem("TestShifting", 1, {1, 0});
    ASSERT_EQ(again, &item) << "the pool hands the same copy out again";
    EXPECT_EQ(left->localPosition(), (Vec3{-0.25f, 0, 0}));
    EXPECT_EQ(right->localPosition(), (Vec3{0.25f, 0.1f, 0}));
}

}  // namespace

namespace {

// An overlay as the obstacles make them: a board item that also answers the overlay questions.
struct TestOverlay : Item, IOverlapItem {
    // By default the overlay is loose and lets its item be touched.
    bool fixed = false, touch = true;
    bool IsFixedItem() const override { return fixed; }
    bool CanBeTouch() const override { return touch; }
    bool IsDestroyWithItem() const override { return true; }
    template <class V>
    static void Describe(V& v) {
        Item::DescribeItem<TestOverlay>(v);
        v("fixed", &TestOverlay::fixed);
        v("touch", &TestOverlay::touch);
    }
};

class Overlays : public BoardTest {
protected:
    // Virtual calls made while a base class is being constructed do not reach this override, so
    // the kind is registered from here, before the test body loads a level that needs it.
    Overlays() { MoreKinds(engine().registry()); }
    void MoreKinds(engine::ComponentRegistry& r) override { r.Register<TestOverlay>("TestOverlay"); }
};

// The cell under the overlay still gets its block, and the two are linked: the overlay takes over
// position, cell and index (1 + 3 * 0 = 1) and draws 100 above the block.
TEST_F(Overlays, AFixedOverlayHoldsItsItemAndLeavesTheCellsBelowEmpty) {
    Field& f = LoadLevel(Rows({".I.", "...", "..."}, R"({"I": {"type": 3, "template": "Prefabs/TestIce"}})"));
    Item* block = f.GetItem(1, 0);
    ASSERT_NE(block, nullptr);
    Item* ice = f.GetOverlapItem(1, 0);
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->gameObject().name, "TestIce");
    EXPECT_EQ(block->overlapItem(), ice);
    EXPECT_EQ(f.GetSquare(1, 0)->overlapItem.Get(), ice);
    EXPECT_EQ(ice->pos, block->pos);
    EXPECT_EQ(ice->index, 1);
    EXPECT_EQ(ice->transform().position(), block->transform().position());
    EXPECT_EQ(ice->SortingOrder(), block->SortingOrder() + 100);
    EXPECT_FALSE(block->touchable) << "the overlay's canBeTouch";
    EXPECT_TRUE(block->IsOverlapFixed());
    EXPECT_EQ(f.GetItem(1, 1), nullptr);
    EXPECT_EQ(f.GetItem(1, 2), nullptr);
    ice->gameObject().SetActive(false);
    EXPECT_FALSE(block->IsOverlapFixed()) << "only while the overlay is there";
}

TEST_F(Overlays, AnOverlayOnAnEmptyCellBoundsTheRefillOfItsColumn) {
    Field& f = LoadLevel(Rows({"...", ".B.", "..."}, R"({"B": {"type": 3, "template": "Prefabs/TestBubble"}})"));
    EXPECT_TRUE(f.GetItem(1, 1)->touchable);
    EXPECT_FALSE(f.GetItem(1, 1)->IsOverlapFixed());
    EXPECT_NE(f.GetItem(1, 2), nullptr) << "a loose overlay does not empty the cells below";
    for (int y = 0; y < 3; ++y) f.GetItem(1, y)->PutBackIntoPool(0);
    // After the column is emptied its lowest free cell is (1, 2), but the answer is 1, the row of
    // the overlay: refill does not go below it.
    EXPECT_EQ(f.GetBottomEmptySquare(1), 1);
    EXPECT_EQ(f.GetBottomEmptySquare(0), -1);
}

TEST_F(Items, ASqueezeShrinksTheItemAwayAndGrowsItBackWithACallAtEachEnd) {
    Field& f = LoadLevel(Rows({".."}));
    Item& item = *f.GetItem(0, 0);
    // A scale other than 1 shows that the animation returns to the item's own size.
    item.transform().SetLocalScale(0.8f);
    int squeezed = 0, back = 0;
    // The 0.3 seconds apply to each half. At 0.2 it is still shrinking, at 0.35 the first call has
    // come, and at 0.7 the second, due after 0.6.
    item.SqueezeAnimation([&] { ++squeezed; }, [&] { ++back; }, 0.3f);
    RunSeconds(0.2);
    EXPECT_EQ(squeezed, 0);
    EXPECT_LT(item.transform().localScale().x, 0.8f);
    RunSeconds(0.15);
    EXPECT_EQ(squeezed, 1);
    EXPECT_EQ(back, 0);
    RunSeconds(0.35);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(item.transform().localScale(), (Vec3{0.8f, 0.8f, 0.8f}));
}

// Goes the whole way from a world position through the input system to the level's onActivate,
// where the tap test above calls ActivateItem directly. The state must be Playing, as a tap in
// Prepare is refused.
TEST_F(Items, ATapOnABlockReachesTheLevel) {
    Field& f = LoadLevel(Rows({"...", "..."}));
    Step();
    Context().state = GameState::Playing;
    Item* tapped = nullptr;
    Context().onActivate = [&](Item& i) { tapped = &i; };
    ASSERT_TRUE(engine::InputSystem::Of(engine()).TapWorld(Vec3(f.GetWorldPosition({2, 1}))));
    Step(2);
    EXPECT_EQ(tapped, f.GetItem(2, 1));
    // The handler refers to a local variable, so it must not outlive this test body.
    Context().onActivate = nullptr;
}

}  // namespace
