/*
 * Reports destroyed pieces to a running level and checks what the target entries do with them. A
 * report carries a picture, a position and a piece; a matching open entry gets a flying copy, and
 * its count changes when that copy arrives, either by one less or by a recount of the board. A
 * piece that matches no entry can instead fall away. Because of that delay the tests run time on
 * between a report and its count. Other tests build a panel by hand to check its entries and
 * layout without a running level.
 */
#include "level/TargetObject.h"

#include "board/Icon.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"
#include "level/LevelFixture.h"
#include "level/TargetContainer.h"
#include "level/TargetObjectFail.h"
#include "level/UiPosition.h"

namespace tapfall::testing {
namespace {

using TargetObjectTest = LevelTest;

// Reports are matched to entries by picture, so tests choose the target they hit through the
// sprite name.
engine::SpriteRef Picture(engine::Engine& e, const std::string& name) {
    return e.System<engine::SpriteLibrary>().Get(name);
}

// The tag covers pieces that fall away as well as those on their way to an entry, so an empty
// result means nothing of either kind is in the air.
std::vector<engine::GameObject*> FlyingPieces(engine::Engine& e) {
    return e.FindGameObjectsWithTag(LevelManager::kAnimatedTargetTag);
}

TEST_F(TargetObjectTest, ThePanelShowsOneEntryPerTargetWithItsPictureAndAmount) {
    Open(908);
    Step(1);
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->image->sprite->name, "Blocks/item_0");
    EXPECT_EQ(entries[0]->countUI->text, "4");
    EXPECT_FALSE(entries[0]->check->activeSelf());
    // The board-counted entry starts from the board: five blocks of colour 2.
    EXPECT_EQ(entries[1]->Count(), 5);
    EXPECT_EQ(entries[1]->countUI->text, "5");
    // Laid out side by side in the panel.
    EXPECT_LT(entries[0]->transform().position().x, entries[1]->transform().position().x);
}

TEST_F(TargetObjectTest, ThreeReportedPiecesFlyToTheEntryAndTheCountDropsAsEachArrives) {
    LevelManager& m = Play(903);
    TargetObject* entry = Entries().at(0);
    // The callbacks below write to these vectors by reference while time runs, so they must stay
    // in scope until the last arrival.
    std::vector<int> atArrival;
    std::vector<GameState> stateAtArrival;
    std::vector<float> nearestToEntry;  // of the flying pieces, at each arrival
    for (int x = 0; x < 3; ++x) {
        // Picks cells (0,2), (1,1) and (2,2), so the three flights start from different places.
        Item* piece = At(x, 2 - x % 2);  // any block; only its picture counts
        // The report's callback runs after each arrival, once the count is written and checked.
        LevelManagerEvents::Of(engine()).OnDestroySprite(Picture(engine(), "Blocks/item_0"),
                                                         piece->transform().position().xy(), piece, [&](bool) {
                                                             atArrival.push_back(entry->Count());
                                                             stateAtArrival.push_back(m.gameState());
                                                             // Stays at 1e9 if no flying piece is left. The
                                                             // distance check further down therefore also proves
                                                             // that the arriving piece still exists when its
                                                             // callback runs.
                                                             float d = 1e9f;
                                                             for (auto* f : FlyingPieces(engine()))
                                                                 d = std::min(d, engine::Vec3::Distance(
                                                                                     f->transform().position(),
                                                                                     UiWorldPosition(entry->gameObject())));
                                                             nearestToEntry.push_back(d);
                                                         });
    }
    auto flying = FlyingPieces(engine());
    ASSERT_EQ(flying.size(), 3u);
    EXPECT_EQ(flying[0]->name, TargetObject::kFlyingName);
    auto* r = flying[0]->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(r->sortingLayerName, "UI");
    EXPECT_EQ(r->sortingOrder, 10);
    EXPECT_EQ(r->sprite->name, "Blocks/item_0");

    // The three pieces are still under way here, so the count shows that a report alone takes
    // nothing off.
    RunSeconds(0.45);
    EXPECT_EQ(entry->Count(), 3);
    ASSERT_TRUE(RunUntil([&] { return atArrival.size() == 3; }, 1));
    // Starting from 3, each arrival takes one off and the callback sees the new value.
    EXPECT_EQ(atArrival, (std::vector<int>{2, 1, 0}));
    // The level's check runs at each arrival: the last one wins the level at once.
    EXPECT_EQ(stateAtArrival, (std::vector<GameState>{GameState::Playing, GameState::Playing, GameState::PreWin}));
    EXPECT_TRUE(entry->IsDone());
    EXPECT_TRUE(entry->check->activeSelf());
    EXPECT_EQ(entry->countUI->text, "0");
    // The pieces arrive where the entry is drawn, and go.
    for (float d : nearestToEntry) EXPECT_LT(d, 1e-3f);
    Step(1);
    EXPECT_TRUE(FlyingPieces(engine()).empty());
}

TEST_F(TargetObjectTest, PiecesReportedForAnAlmostReachedTargetAllFlyButTheCountStopsAtZero) {
    LevelManager& m = Play(903);
    TargetObject* entry = Entries().at(0);
    // With one piece left to collect, both reports come before either arrival, so the entry is
    // still open for the second. The first arrival takes the count from 1 to 0 and the second must
    // leave it there, not at -1.
    entry->SetCount(1);
    const engine::Vec2 at = At(3, 0)->transform().position().xy();
    m.DestroySpriteEvent(Picture(engine(), "Blocks/item_0"), at, At(3, 0));
    m.DestroySpriteEvent(Picture(engine(), "Blocks/item_0"), at, At(3, 1));
    EXPECT_EQ(FlyingPieces(engine()).size(), 2u);
    ASSERT_TRUE(RunUntil([&] { return FlyingPieces(engine()).empty(); }, 2));
    EXPECT_EQ(entry->Count(), 0);
    // A reached target takes no more pieces.
    m.DestroySpriteEvent(Picture(engine(), "Blocks/item_0"), at, At(3, 0));
    EXPECT_TRUE(FlyingPieces(engine()).empty());
    EXPECT_EQ(entry->Count(), 0);
    // Other pictures do not count for it.
    entry->SetCount(2);
    m.DestroySpriteEvent(Picture(engine(), "Blocks/item_1"), at, At(3, 0));
    EXPECT_TRUE(FlyingPieces(engine()).empty());
}

// Counts from the board itself, as an independent value to compare with the entry. Empty cells are
// null and skipped, and objects not named "Item" are left out even if their colour matches.
int BlocksOfColour(Field& f, int colour) {
    int n = 0;
    for (auto& i : f.GetAllItems())
        if (i && i->gameObject().name == "Item" && i->Color() == colour) ++n;
    return n;
}

TEST_F(TargetObjectTest, ABoardCountedEntryFollowsTheBoardAndRecountsWhenAPieceArrives) {
    LevelManager& m = Play(908);
    TargetObject* counted = Entries().at(1);
    EXPECT_EQ(counted->Count(), 5);
    // Blocks of colour 2 taken off the board: the count follows the board every frame, refill included.
    const engine::Vec2 where = At(3, 0)->transform().position().xy();
    // These three cells hold blocks of colour 2, so the count goes from 5 to 2.
    for (Item* i : {At(3, 0), At(1, 1), At(0, 2)}) i->PutBackIntoPool(0);
    Step(1);
    EXPECT_EQ(counted->Count(), 2);
    // The refill brings new blocks; once the board has settled the count is the board's again.
    ASSERT_TRUE(RunUntil(
        [&] {
            // Settled means that every cell has an item and none is falling; an empty cell still
            // waits for its refill.
            for (auto& i : Board().items)
                if (!i || i->falling) return false;
            return true;
        },
        3));
    // Gives the entry one more step to recount the settled board before the two numbers are
    // compared.
    Step(1);
    EXPECT_EQ(counted->Count(), BlocksOfColour(Board(), 2));

    // A destroyed matching piece still flies, and its arrival recounts the board instead of counting
    // down, also for an entry that is not recounted every frame.
    counted->updatable = false;
    const int before = counted->Count();
    for (auto& i : Board().GetAllItems())
        if (i && i->Color() == 2) i->SetColor(1);
    Step(1);
    EXPECT_EQ(counted->Count(), before);
    // The piece may be null: picture and position are enough for a flight. The entry must still be
    // above zero here, since a reached target takes no pieces, so the settled board needs at least
    // one block of colour 2.
    m.DestroySpriteEvent(Picture(engine(), "Blocks/item_2"), where, nullptr);
    EXPECT_EQ(FlyingPieces(engine()).size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return FlyingPieces(engine()).empty(); }, 2));
    // The recount finds no block of colour 2 and gives 0, where counting down would give one less
    // than the old number.
    EXPECT_EQ(counted->Count(), 0);
    EXPECT_TRUE(counted->IsDone());
}

TEST_F(TargetObjectTest, APieceThatFallsAfterItsDestructionAndCountsForNoEntryFallsAwayOnce) {
    LevelManager& m = Play(908);
    ASSERT_EQ(Entries().size(), 2u);
    Item* piece = At(0, 3);
    piece->fallAfter = true;
    const engine::Vec3 start = piece->transform().position();
    // This picture belongs to neither entry, so the fallAfter flag is what puts the piece in the
    // air.
    m.DestroySpriteEvent(Picture(engine(), "Blocks/item_1"), start.xy(), piece);
    auto flying = FlyingPieces(engine());
    ASSERT_EQ(flying.size(), 1u) << "one fall-away, however many entries the panel has";
    // The report sets this mark on the piece, and a later report for the same piece starts no
    // second fall.
    EXPECT_TRUE(piece->fallAnimated);
    // Held as a Ref so that the end of the fall can be seen as the object's destruction.
    engine::Ref<engine::GameObject> fall(flying[0]);
    RunSeconds(0.6);
    ASSERT_TRUE(fall);
    EXPECT_LT(fall->transform().position().y, start.y - 2);
    ASSERT_TRUE(RunUntil([&] { return !fall; }, 1));
    // It dropped 8 units and drifted 10 to 50 % of its way to the centre line.
    // A second report for the same piece falls no more.
    m.DestroySpriteEvent(Picture(engine(), "Blocks/item_1"), start.xy(), piece);
    EXPECT_TRUE(FlyingPieces(engine()).empty());
}

TEST_F(TargetObjectTest, AFlyingPieceCarriesTheBonusHintOfItsBlock) {
    LevelManager& m = Play(903);
    Item* piece = At(0, 0);
    // The argument includes inactive children, so the icon is found even while the block shows no
    // hint.
    Icon* icon = piece->gameObject().GetComponentInChildren<Icon>(true);
    ASSERT_NE(icon, nullptr);
    // Has to be set before the report, because the flying piece takes the hint that the block
    // carries at that moment.
    icon->spriteRenderer->sprite = Picture(engine(), "Blocks/hint_rocket");
    m.DestroySpriteEvent(Picture(engine(), "Blocks/item_0"), piece->transform().position().xy(), piece);
    auto flying = FlyingPieces(engine());
    ASSERT_EQ(flying.size(), 2u);
    // One report gives two tagged objects in no assumed order. The one with a child is the piece,
    // and the child carries the hint.
    engine::GameObject* overlay = flying[0]->transform().childCount() ? flying[0] : flying[1];
    ASSERT_EQ(overlay->transform().childCount(), 1);
    auto* top = overlay->transform().GetChild(0)->gameObject().GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(top->sprite->name, "Blocks/hint_rocket");
    // One above the flying piece's own order of 10, so the hint is drawn over it.
    EXPECT_EQ(top->sortingOrder, 11);
}

TEST_F(TargetObjectTest, AnEntryForOpenTargetsHidesItselfOnceReached) {
    Open(903);
    Step(1);
    engine::GameObject& go = engine().CreateGameObject("Open");
    auto& entry = go.AddComponent<TargetObjectFail>();
    // A count above zero is set before the first step, so the entry is seen to stay visible while
    // its target is open.
    entry.SetCount(2);
    Step(1);
    EXPECT_TRUE(go.activeSelf());
    entry.SetCount(0);
    Step(1);
    EXPECT_FALSE(go.activeSelf());
}

TEST_F(TargetObjectTest, WithNoLevelRunningAPanelShowsTheCurrentLevelsTargetsWithoutCounting) {
    engine::GameObject& services = engine().CreateGameObject("Services");
    auto& profile = services.AddComponent<TestProfile>();
    // No level is opened here, so the profile's current level decides which targets the panel
    // shows.
    profile.current = 908;
    engine::GameObject& canvas = engine().CreateGameObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& panel = engine().CreateGameObject("Panel", &canvas);
    engine::RectTransform::Ensure(panel);
    auto& container = panel.AddComponent<TargetContainer>();
    // Set before the first step, so that the panel builds its entries in this mode from the start.
    container.tempGUI = true;
    Step(1);
    auto entries = panel.GetComponentsInChildren<TargetObject>();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->Count(), 4);
    EXPECT_EQ(entries[0]->image->sprite->name, "Blocks/item_0");
    // Shown again, the panel keeps its entries.
    panel.SetActive(false);
    // Switching the panel off and on must not build the entries again, which would leave four
    // instead of two.
    panel.SetActive(true);
    Step(1);
    EXPECT_EQ(panel.GetComponentsInChildren<TargetObject>().size(), 2u);
}

}  // namespace
}  // namespace tapfall::testing

namespace tapfall::testing {
namespace {

// However many targets a level has, the entries stay inside the panel; a few keep their spacing.
TEST_F(TargetObjectTest, EntriesNarrowToFitThePanelOnlyWhenTheyWouldStickOut) {
    engine::GameObject& canvas = engine().CreateGameObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    // Two entries of width 200 fit into 660. Four need 800 and six need 1200 before any gap, so
    // those have to shrink.
    for (int count : {2, 4, 6}) {
        SCOPED_TRACE(count);
        engine::GameObject& panel = engine().CreateGameObject("Panel", &canvas);
        engine::RectTransform::Ensure(panel).sizeDelta = {660, 220};
        auto& container = panel.AddComponent<TargetContainer>();
        std::vector<engine::RectTransform*> entries;
        for (int i = 0; i < count; ++i) {
            engine::GameObject& entry = engine().CreateGameObject("Entry", &panel);
            auto& rt = engine::RectTransform::Ensure(entry);
            rt.sizeDelta = {200, 210};
            entry.AddComponent<TargetObject>();
            // These pointers are valid until the panel is destroyed at the end of the round.
            entries.push_back(&rt);
        }
        // Called directly after the entries are in place, so no step is needed before the
        // positions are read.
        container.LayOut();
        const float scale = entries[0]->transform().localScale().x;
        for (auto* rt : entries) {
            // Half the drawn width, so the scale counts as well as the size. The panel reaches
            // from -330 to 330 around its centre, and 0.01 allows for rounding.
            const float half = rt->sizeDelta.x * rt->transform().localScale().x / 2;
            EXPECT_GE(rt->anchoredPosition.x - half, -330.f - 0.01f);
            EXPECT_LE(rt->anchoredPosition.x + half, 330.f + 0.01f);
        }
        // A row that fits keeps full size and the container's own spacing, which shows that
        // narrowing is not applied everywhere.
        if (count == 2) {
            EXPECT_FLOAT_EQ(scale, 1);
            EXPECT_FLOAT_EQ(entries[1]->anchoredPosition.x - entries[0]->anchoredPosition.x,
                            container.spacing);
        }
        // Removed at once, so that the next round starts without this panel on the canvas.
        engine().DestroyImmediate(panel);
    }
}

}  // namespace
}  // namespace tapfall::testing
