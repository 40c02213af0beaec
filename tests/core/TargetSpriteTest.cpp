/*
 * Checks how the targets of a level become the entries shown on the target panel. OneTarget builds
 * a level in memory with one resolved kind, and BuildTargetSprites turns it into entries of
 * pictures and an amount. A panel icon opens an entry, and the board pictures around it decide
 * what else the entry lists.
 */
#include "core/TargetSprite.h"

#include <gtest/gtest.h>

#include "core/Level.h"

namespace tapfall {
namespace {

using Pictures = std::vector<std::string>;

// A level with one target of a kind made of the given pictures ("P:x" panel icon, "B:x" board picture).
Level OneTarget(std::vector<std::string> pictures, std::vector<int> amounts, bool countFromField = false,
                const char* tmpl = "") {
    auto kind = std::make_shared<TargetScriptable>();
    // The first letter chooses between panel icon and board picture, and substr(2) cuts off the
    // "P:" or "B:" mark.
    for (auto& p : pictures) kind->targetSprites.push_back({p.substr(2), p[0] == 'P', 0});
    kind->countFromField = countFromField;
    kind->template_ = tmpl;
    Target t;
    t.target = "Targets/Test";
    // Resolving by hand stands in for Level::Load, so no resource files are needed.
    t.target.Resolve(kind);
    // Amounts belong to pictures by position: {0, 4} gives the first picture 0 and the second 4.
    for (size_t i = 0; i < amounts.size(); ++i) t.count.values[i] = amounts[i];
    Level level;
    level.targets.push_back(t);
    return level;
}

TEST(TargetSprite, OnePanelIconGivesOneEntryWithEveryBoardPicture) {
    auto ts = BuildTargetSprites(OneTarget({"P:icon", "B:piece", "B:piece_2"}, {7}, false, "Blocks/Toy"));
    ASSERT_EQ(ts.size(), 1u);
    EXPECT_EQ(ts[0].sprites, (Pictures{"icon", "piece", "piece_2"}));
    EXPECT_EQ(ts[0].count, 7);
    EXPECT_FALSE(ts[0].countFromField);
    EXPECT_EQ(ts[0].template_.Path(), "Blocks/Toy");
}

TEST(TargetSprite, PanelIconWithAmountZeroGivesNoEntryUnlessCountedFromTheBoard) {
    EXPECT_TRUE(BuildTargetSprites(OneTarget({"P:icon", "B:piece"}, {0})).empty());

    // The red icon with amount 0 opens no entry, and its picture must not slip into the blue one
    // either.
    auto skipFirst = BuildTargetSprites(OneTarget({"P:red", "P:blue", "B:piece"}, {0, 4}));
    ASSERT_EQ(skipFirst.size(), 1u);
    EXPECT_EQ(skipFirst[0].sprites, (Pictures{"blue", "piece"}));
    EXPECT_EQ(skipFirst[0].count, 4);

    // With countFromField the amount is not known from the level, so zero no longer hides an icon.
    auto counted = BuildTargetSprites(OneTarget({"P:red", "P:blue", "B:piece"}, {0, 0}, true));
    ASSERT_EQ(counted.size(), 2u);
    EXPECT_EQ(counted[0].sprites, (Pictures{"red", "piece"}));
    EXPECT_EQ(counted[1].sprites, (Pictures{"blue", "piece"}));
    EXPECT_TRUE(counted[1].countFromField);
}

TEST(TargetSprite, BoardPicturesBeforeAnIconAreCarriedAndAfterTheLastAreDropped) {
    // An amount on a board picture before the icon puts it in front of the icon, as the editor data does.
    auto ts = BuildTargetSprites(OneTarget({"B:early", "P:icon", "B:late"}, {2, 5, 3}));
    ASSERT_EQ(ts.size(), 1u);
    // "early" shows up twice: in front of the icon because of its own amount, and again among the
    // board pictures that follow the icon.
    EXPECT_EQ(ts[0].sprites, (Pictures{"early", "icon", "early", "late"}));
    EXPECT_EQ(ts[0].count, 5);

    auto trailing = BuildTargetSprites(OneTarget({"P:icon", "B:late"}, {5, 3}));
    ASSERT_EQ(trailing.size(), 1u);  // "late" went into no new entry
    EXPECT_EQ(trailing[0].sprites, (Pictures{"icon", "late"}));
}

TEST(TargetSprite, TargetsGiveEntriesInLevelOrder) {
    Level level = OneTarget({"P:red", "B:red"}, {3});
    level.targets.push_back(OneTarget({"P:blue", "B:blue"}, {6}).targets[0]);
    auto ts = BuildTargetSprites(level);
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_EQ(ts[0].sprites[0], "red");
    EXPECT_EQ(ts[1].sprites[0], "blue");
    EXPECT_EQ(ts[1].count, 6);
}

TEST(TargetSprite, AnUnloadedKindIsAProgrammingError) {
    Level level;
    // The reference holds a path but was never resolved. That is a mistake of the caller and not
    // of the data, hence logic_error instead of DataError.
    level.targets.push_back(Target{0, "Targets/Block_0", {}});
    EXPECT_THROW(BuildTargetSprites(level), std::logic_error);
}

}  // namespace
}  // namespace tapfall
