// Colour groups: the search from an item, the board scan that records them, and the per-frame scan.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "board/Field.h"
#include "board/Icon.h"
#include "board/Item.h"
#include "board/MatchFixture.h"

using namespace tapfall;
using tapfall::testing::MatchBoard;
using engine::Vec2Int;

namespace {

class Groups : public MatchBoard {};

constexpr const char* kLegend = R"({"J": {"type": 2, "template": "Blocks/TestJoker"},
                                    "W": {"type": 2, "template": "Prefabs/MatchBigBlock"},
                                    "S": {"type": 2, "template": "Prefabs/TestStone"}})";

// The group search exactly as the game describes it: one search per resting matchable item in reading
// order, membership by looking through the list, a group recorded unless it shares an item.
struct ReferenceScan {
    std::vector<std::vector<Item*>> groups;
    std::vector<std::pair<Item*, std::pair<int, int>>> results;  // size and bonus, per search
    std::map<Item*, std::vector<Item*>> foundBy;                 // each search's list, by its first item

    static Item* At(Field& f, Vec2Int c) {
        if (!f.IsInsideField(c)) return nullptr;
        const size_t i = size_t(c.x + f.size.x * c.y);
        if (Item* item = f.items[i].Get()) return item;
        Item* o = f.overlapItems[i].Get();
        return o && o->gameObject().activeInHierarchy() ? o : nullptr;
    }
    static void Step(Field& f, Item& from, int c, std::vector<Item*>& found) {
        for (Vec2Int d : {Vec2Int{-1, 0}, Vec2Int{1, 0}, Vec2Int{0, -1}, Vec2Int{0, 1}}) {
            Item* n = At(f, from.pos + d);
            if (!n || !n->matchable || n->falling) continue;
            if (n->Color() != c && n->Color() != Item::kAnyColor) continue;
            if (std::find(found.begin(), found.end(), n) != found.end()) continue;
            found.push_back(n);
            Step(f, *n, c, found);
        }
    }
    ReferenceScan(Field& f, const BonusMatchesSettings& table, int matchAmount) {
        for (int y = 0; y < f.size.y; ++y)
            for (int x = 0; x < f.size.x; ++x) {
                Item* item = f.GetItem(x, y);
                if (!item || !item->matchable || item->falling) continue;
                std::vector<Item*> found{item};
                Step(f, *item, item->Color(), found);
                const int n = int(found.size());
                results.push_back({item, {n, table.GetBonusNum(n)}});
                foundBy[item] = found;
                if (n < matchAmount) continue;
                bool shared = false;
                for (auto& g : groups)
                    for (Item* i : found) shared = shared || std::find(g.begin(), g.end(), i) != g.end();
                if (!shared) groups.push_back(found);
            }
    }
};

TEST_F(Groups, TheScanGivesTheSameGroupsSizesBonusesAndOrderAsOneSearchPerItem) {
    // Holes, jokers, a matchable 2 x 2 item (it sees only its top-left cell's neighbours), a stone,
    // matchable overlays lying on empty cells and one on a block; colours and falling flags drawn anew
    // each round, from one colour (a single group) to four.
    Field& f = LoadLevel(Rows({"J.....#", "..W....", ".......", "#..J..S", ".......", "..#...."}, kLegend), 6);
    std::vector<Item*> glass{&Overlay(4, 4, true, "MatchGlass"), &Overlay(0, 2, true, "MatchGlass"),
                             &Overlay(5, 0, false, "MatchGlass")};
    std::mt19937 rng(7);
    const int amounts[] = {2, 2, 3, 1};
    for (int round = 0; round < 120; ++round) {
        const int colours = 1 + round % 4;
        std::uniform_int_distribution<int> colour(0, colours - 1);
        std::bernoulli_distribution falls(round % 3 == 0 ? 0.15 : 0.0);
        for (auto& ref : f.GetAllItems()) {
            Item* i = ref.Get();
            if (!i->colorComponent.empty()) i->SetColor(colour(rng));
            i->falling = i->matchable && falls(rng);
        }
        for (Item* g : glass) g->SetColor(colour(rng));
        const int amount = amounts[round % 4];
        ReferenceScan want(f, Context().bonusTable, amount);
        f.CheckMatches(amount);

        ASSERT_EQ(Context().groups.size(), want.groups.size()) << "round " << round;
        for (size_t g = 0; g < want.groups.size(); ++g) {
            std::vector<Item*> got;
            for (auto& i : Context().groups[g].items) got.push_back(i.Get());
            ASSERT_EQ(got, want.groups[g]) << "round " << round << ", group " << g;
        }
        for (auto& [item, r] : want.results) {
            EXPECT_EQ(item->localMatches, r.first) << "round " << round << " at " << item->pos.x << "," << item->pos.y;
            EXPECT_EQ(item->bonusNum, r.second) << "round " << round;
        }
        // The scratch list holds the group found last, in the order of a search from its first item.
        std::vector<Item*> scratch;
        for (auto& i : Context().matched) scratch.push_back(i.Get());
        ASSERT_FALSE(scratch.empty());
        EXPECT_EQ(scratch, want.foundBy[scratch[0]]) << "round " << round;
    }
}

TEST_F(Groups, AScanAfterAnUnchangedOneSeesEveryChangeMadeBetweenThem) {
    // A scan trusts what the previous one read as long as nothing was destroyed or recoloured since;
    // each change below comes between two scans and must show in the second.
    Field& f = LoadLevel(Rows({"....", "....", "...."}), 6);
    Paint({"1102", "3453", "0011"});
    auto cell = [&](int x, int y) -> engine::Ref<Item>& { return f.items[size_t(x + f.size.x * y)]; };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a block recoloured", [&] { At(2, 0)->SetColor(1); }},
        {"a colour component destroyed", [&] {
             engine().Destroy(*At(1, 0)->colorComponent[0]);
             Step(1);
         }},
        {"a block destroyed", [&] {
             engine().Destroy(At(3, 1)->gameObject());
             Step(1);
         }},
        {"a live block moved to another cell", [&] {
             Item* moved = At(0, 2);
             cell(0, 2) = nullptr;
             cell(3, 1) = moved;
             moved->pos = {3, 1};
         }},
        {"a block stopped falling", [&] {
             At(2, 2)->falling = true;
             f.CheckMatches(2);
             At(2, 2)->falling = false;
         }},
    };
    for (auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        f.CheckMatches(2);
        f.CheckMatches(2);
        change();
        ReferenceScan want(f, Context().bonusTable, 2);
        f.CheckMatches(2);
        ASSERT_EQ(Context().groups.size(), want.groups.size());
        for (size_t g = 0; g < want.groups.size(); ++g) {
            std::vector<Item*> got;
            for (auto& i : Context().groups[g].items) got.push_back(i.Get());
            EXPECT_EQ(got, want.groups[g]) << "group " << g;
        }
        for (auto& [item, r] : want.results) EXPECT_EQ(item->localMatches, r.first) << item->pos.x << "," << item->pos.y;
    }
}

TEST_F(Groups, LoneBlocksJokersAndASquareOfFour) {
    struct Case {
        const char* name;
        std::vector<std::string> rows, paint;
        std::vector<std::vector<Vec2Int>> groups;  // recorded, in order, members in search order
        Vec2Int probe;
        int probeSize;
    };
    const Case cases[] = {
        {"a lone block is a group of one and not recorded", {"...", "..."}, {"012", "120"}, {}, {1, 0}, 1},
        {"two jokers alone make a group", {"JJ.", "..."}, {"..0", "123"}, {{{0, 0}, {1, 0}}}, {0, 0}, 2},
        {"a square of four is recorded once, in depth-first order",
         {"...", "..."},
         {"110", "112"},
         {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
         {1, 1},
         4},
        // The joker passes the red search on; the blue group through it shares the joker and is not
        // recorded, though the blue block still counts it.
        {"a joker joins the first group that reaches it", {".J.", "..."}, {"0.1", "231"}, {{{0, 0}, {1, 0}}}, {2, 0}, 3},
    };
    for (const Case& c : cases) {
        Restart();
        Field& f = LoadLevel(Rows(c.rows, kLegend), 6);
        Paint(c.paint);
        f.CheckMatches(2);
        ASSERT_EQ(Context().groups.size(), c.groups.size()) << c.name;
        for (size_t g = 0; g < c.groups.size(); ++g) EXPECT_EQ(Cells(Context().groups[g]), c.groups[g]) << c.name;
        EXPECT_EQ(At(c.probe.x, c.probe.y)->localMatches, c.probeSize) << c.name;
        EXPECT_EQ(At(c.probe.x, c.probe.y)->bonusNum, Context().bonusTable.GetBonusNum(c.probeSize)) << c.name;
    }
}

TEST_F(Groups, AFallingBlockJoinsNoGroupAndSplitsTheOneItCrosses) {
    Field& f = LoadLevel(Rows({"....", "...."}), 6);
    Paint({"1112", "3451"});
    At(1, 0)->falling = true;
    f.CheckMatches(2);
    EXPECT_TRUE(Context().groups.empty()) << "the blocks left and right of it are alone";
    EXPECT_EQ(At(0, 0)->localMatches, 1);
    EXPECT_EQ(At(2, 0)->localMatches, 1);
    At(1, 0)->falling = false;
    f.CheckMatches(2);
    ASSERT_EQ(Context().groups.size(), 1u);
    EXPECT_EQ(Context().groups[0].items.size(), 3u);
    // Scanning an unchanged board again leaves the same groups and numbers; a block taken out of its
    // cell is seen at once.
    f.CheckMatches(2);
    ASSERT_EQ(Context().groups.size(), 1u);
    EXPECT_EQ(At(1, 0)->localMatches, 3);
    At(2, 0)->PutBackIntoPool(0);
    f.CheckMatches(2);
    ASSERT_EQ(Context().groups.size(), 1u);
    EXPECT_EQ(Context().groups[0].items.size(), 2u);
}

TEST_F(Groups, AnOverlayOnAnEmptyCellIsItsCellsNeighbour) {
    Field& f = LoadLevel(Rows({"...", "..."}), 6);
    Paint({"121", "345"});
    Item& glass = Overlay(1, 0, true, "MatchGlass");
    glass.SetColor(1);
    f.CheckMatches(2);
    ASSERT_NE(GroupAt(0, 0), nullptr);
    EXPECT_EQ(Cells(*GroupAt(0, 0)), (std::vector<Vec2Int>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(GroupAt(0, 0)->items[1].Get(), &glass);
    // One that cannot match, or one whose cell holds an item, is not searched through.
    glass.matchable = false;
    f.CheckMatches(2);
    EXPECT_TRUE(Context().groups.empty());
    Restart();
    Field& g = LoadLevel(Rows({"...", "..."}), 6);
    Paint({"121", "345"});
    Overlay(1, 0, false, "MatchGlass").SetColor(1);
    g.CheckMatches(2);
    EXPECT_TRUE(Context().groups.empty()) << "the block under it is the neighbour";
    EXPECT_EQ(g.GetItemsCross(*At(0, 0))[1], At(1, 0));
}

TEST_F(Groups, TheHintFollowsTheGroupAlsoForABlockBackFromThePool) {
    Field& f = LoadLevel(Rows({".....", "....."}), 6);
    Paint({"11111", "23452"});
    auto hint = [&](int x, int y) {
        return At(x, y)->gameObject().transform().Find("Sprite/Hint")->gameObject().GetComponent<Icon>();
    };
    int told = 0;
    Item& first = *At(0, 0);
    auto c = first.OnMatch.Subscribe([&](int) { ++told; });
    f.CheckMatches(2);
    f.CheckMatches(2);
    EXPECT_EQ(hint(0, 0)->iconNum, 1);
    EXPECT_EQ(told, 1) << "the hint is told when the number changes";
    c.Disconnect();
    // A hinted block leaves and comes back in another cell: it starts without a hint and shows the one
    // its new group earns.
    first.PutBackIntoPool(0);
    Item* again = f.CreateItem("Item", 0, {0, 0});
    ASSERT_EQ(again, &first);
    again->SetColor(3);
    f.CheckMatches(2);
    EXPECT_EQ(hint(0, 0)->iconNum, 0);
    EXPECT_EQ(hint(1, 0)->iconNum, 0) << "four are left: no bonus";
    Paint({"33333", "33333"});
    f.CheckMatches(2);
    EXPECT_EQ(At(0, 0)->bonusNum, Context().bonusTable.GetBonusNum(10));
    EXPECT_EQ(hint(0, 0)->iconNum, At(0, 0)->bonusNum);
}

TEST_F(Groups, EachFrameOfALoadedLevelRescansThenAsksForTheWinAndLossDecision) {
    Field& f = LoadLevel(Rows({"...", "..."}), 6);
    Paint({"012", "345"});
    Step(3);
    EXPECT_EQ(Context().movesChecks, 0) << "no level is loaded";
    Context().loaded = true;
    Paint({"002", "345"});
    Step(1);
    ASSERT_EQ(Context().groups.size(), 1u) << "the scan of this frame saw the pair";
    Step(4);
    EXPECT_EQ(Context().movesChecks, 5);
    (void)f;
}

}  // namespace
