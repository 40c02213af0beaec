// Block colours: the random chooser, the exclusions around a block, the start-of-level correction and
// the colours of refilled blocks.
#include <gtest/gtest.h>

#include <set>

#include "board/ColorGenerator.h"
#include "board/Field.h"
#include "board/Item.h"
#include "engine/Random.h"
#include "support/BoardFixture.h"

using namespace tapfall;
using tapfall::testing::BoardTest;
using engine::Vec2Int;

namespace {

// Follows a block's colour from the draw to the board. The chooser is called on its own with
// seeded generators; the other tests load a level, and most of them paint digits over its blocks
// before looking at the result. GetExceptColors derives the colours to avoid from the painted
// surroundings and Context().colors, while Context().state decides whether refilled blocks avoid
// frequent colours at all. Painting therefore comes after loading and before the call under test.
TEST(ColorGenerator, NeverLoopsAndAvoidsExcludedColoursWhileOneIsFree) {
    // With maxColors - 1 or more exclusions the first draw stands, excluded or not.
    for (std::vector<int> except : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{0, 0, 1}, std::vector<int>{2, 1, 0}}) {
        // The limit for four colours is three entries, and {0, 0, 1} reaches it with only two
        // different colours: entries are counted, not distinct colours, although 2 and 3 would be
        // free.
        for (uint64_t seed = 1; seed < 40; ++seed) {
            engine::Random a(seed), b(seed);
            // Twin generators with one seed show that the first draw is returned: b gives the raw
            // value that a drew inside GenColor.
            EXPECT_EQ(ColorGenerator::GenColor(a, 4, except), b.Range(0, 4));
        }
    }
    engine::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        int c = ColorGenerator::GenColor(r, 4, std::vector<int>{0, 1});
        ASSERT_TRUE(c == 2 || c == 3) << c;
        seen.insert(c);
    }
    // Both allowed colours must turn up, so a chooser that falls back on one fixed free colour
    // fails here.
    EXPECT_EQ(seen.size(), 2u);
    // Reserved values in the list exclude no real colour.
    for (int i = 0; i < 200; ++i) EXPECT_NE(ColorGenerator::GenColor(r, 4, std::vector<int>{999, 0}), 0);
    // One colour puts the limit at 1 - 1 = 0 entries, so a single exclusion is already too many
    // and the draw stands.
    EXPECT_EQ(ColorGenerator::GenColor(r, 1, std::vector<int>{0}), 0);
    EXPECT_EQ(ColorGenerator::GenColor(r, 0, {}), 0);
}

class Colours : public BoardTest {};

TEST_F(Colours, ExcludedColoursAreTheFrequentOnesAroundTheBlockUpToMaxColorsLessTwo) {
    struct Case {
        const char* name;
        std::vector<std::string> rows, paint;
        Vec2Int at;
        int maxColors;
        std::vector<int> expect;
    };
    const std::vector<std::string> big = {".....", ".....", ".....", ".....", "....."};
    const std::vector<std::string> counted = {"11111", "11111", "22222", "22233", "30000"};
    // In the counted board the window around (2, 2) holds ten 1s, eight 2s, four 0s and three 3s;
    // four colours allow 4 - 2 = 2 exclusions, hence {1, 2}. Around (2, 1) the window ends at row
    // 3, so the five 4s of row 4 are missed; 0 and 1 tie at six, and 0 comes first.
    const Case cases[] = {
        {"most frequent first, capped", big, counted, {2, 2}, 4, {1, 2}},
        {"two colours exclude none", big, counted, {2, 2}, 2, {}},
        {"the window is five by five", big, {"33333", "01210", "01210", "01210", "44444"}, {2, 1}, 6, {0, 1, 3, 2}},
        {"jokers and colourless obstacles take places", {"JJS", "S.."}, {"...", ".12"}, {0, 0}, 6, {999, -1000}},
        {"and count against the cap", {"JJS", "S.."}, {"...", ".12"}, {0, 0}, 3, {999}},
        {"a colour seen once is not excluded", {"...", "..."}, {"012", "345"}, {1, 1}, 6, {}},
    };
    for (const Case& c : cases) {
        Restart();
        Field& f = LoadLevel(Rows(c.rows, R"({"S": {"type": 2, "template": "Prefabs/TestStone"},
                                              "J": {"type": 2, "template": "Blocks/TestJoker"}})"), 6);
        Paint(c.paint);
        // The cap follows the context at the time of the call, so it can differ from the 6 colours
        // the level was loaded with.
        Context().colors = c.maxColors;
        EXPECT_EQ(f.GetExceptColors(*f.GetItem(c.at)), c.expect) << c.name;
    }
}

TEST_F(Colours, TheStartOfLevelCorrectionKeepsADesignersGroupAndBreaksUpGeneratedOnes) {
    Field& f = LoadLevel(Rows({"DDDD..", "D.....", "DD....", "......", "......", "......"},
                              R"({"D": {"type": 2, "template": "Blocks/Item", "color": 0}})"),
                         4);
    // A group above four blocks is accepted only if the designer placed each member. A generated 0
    // that joins the seven D blocks makes that group fail too, so this also waits until their
    // border is clear.
    auto settled = [&] {
        f.CheckMatches(2);
        for (auto& g : Context().groups) {
            if (g.items.size() <= 4) continue;
            for (auto& i : g.items)
                if (!i->premadeFromEditor) return false;
        }
        return true;
    };
    ASSERT_TRUE(RunUntil(settled, 30)) << "generated groups are broken up";
    EXPECT_EQ(Context().state, GameState::Prepare);
    // The designer's seven stay as placed, and no generated block of their colour touches them.
    const Vec2Int cells[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {1, 2}};
    for (Vec2Int c : cells) {
        ASSERT_NE(f.GetItem(c), nullptr);
        EXPECT_TRUE(f.GetItem(c)->premadeFromEditor);
        EXPECT_EQ(f.GetItem(c)->Color(), 0);
    }
    f.CheckMatches(2);
    bool found = false;
    for (auto& g : Context().groups)
        if (g.Contains(f.GetItem(0, 0))) {
            found = true;
            EXPECT_EQ(g.items.size(), 7u);
        }
    EXPECT_TRUE(found);
    // The loop ends although the designer's group is larger than the limit.
    Step(2);
    EXPECT_FALSE(f.correctionSequence.IsRunning());
    auto before = ColourRows();
    RunSeconds(0.5);
    EXPECT_EQ(ColourRows(), before);
}

TEST_F(Colours, RefillSkipsABlockedColumnAndFillsItOnceTheBlockerHasGone) {
    Field& f = LoadLevel(Rows({"...", "...", "..."}));
    for (int y = 0; y < 3; ++y) f.GetItem(1, y)->PutBackIntoPool(0);
    auto& rocket = engine().CreateGameObject("Passing rocket");
    f.blockColumn[1] = &rocket;
    EXPECT_TRUE(f.GenItems(false).empty());
    for (int y = 0; y < 3; ++y) EXPECT_EQ(f.GetItem(1, y), nullptr);
    // The entry in blockColumn stays; deactivating the object is enough to open the column.
    rocket.SetActive(false);
    auto made = f.GenItems(false);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->pos, (Vec2Int{1, 2})) << "the lowest cell first";
    for (int y = 0; y < 3; ++y) EXPECT_NE(f.GetItem(1, y), nullptr);
}

TEST_F(Colours, WhilePlayingARefilledBlockThatLandsOnAnotherAvoidsTheFrequentColours) {
    Field& f = LoadLevel(Rows({"...", "...", "...", "...", "..."}), 3);
    // Zeros fill the two outer columns, so 0 is the most frequent colour around each refilled
    // cell, and three colours leave room for 3 - 2 = 1 exclusion: 0 itself.
    auto refillMiddle = [&] {
        Paint({"000", "000", "000", "000", "000"});
        for (int y = 0; y < 5; ++y)
            if (Item* i = f.GetItem(1, y)) i->PutBackIntoPool(0);
        f.GenItems(false);
    };
    int zerosOnTop = 0, zerosAtBottom = 0;
    Context().state = GameState::Playing;
    for (int round = 0; round < 30; ++round) {
        refillMiddle();
        for (int y = 0; y < 4; ++y) zerosOnTop += f.GetItem(1, y)->Color() == 0;
        zerosAtBottom += f.GetItem(1, 4)->Color() == 0;
    }
    EXPECT_EQ(zerosOnTop, 0) << "each block above the bottom one lands on the one below it";
    // With three equally likely colours, 30 draws without a single 0 have a chance of (2/3)^30,
    // about 5 in a million.
    EXPECT_GT(zerosAtBottom, 0) << "the bottom block has nothing below it and keeps its first colour";

    Context().state = GameState::Prepare;
    zerosOnTop = 0;
    for (int round = 0; round < 30; ++round) {
        refillMiddle();
        for (int y = 0; y < 4; ++y) zerosOnTop += f.GetItem(1, y)->Color() == 0;
    }
    EXPECT_GT(zerosOnTop, 0) << "outside play the colours are not drawn again";
}

}  // namespace
