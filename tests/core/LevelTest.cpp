/*
 * Checks the level record from its JSON text up to the targets a board is built from. The first
 * tests read and write texts in memory: defaults, the two forms of the cell list, the errors bad
 * data gives, and the round trip through WriteJson. The LevelLoad tests put small resource files
 * into a temporary directory and load them through the engine, which also resolves the target
 * kinds a level names. The last test runs the same loading over the real game resources.
 */
#include "core/Level.h"

#include <gtest/gtest.h>

#include <fstream>

#include "RecordTestUtil.h"
#include "core/TargetSprite.h"
#include "engine/Resources.h"
#include "support/EngineFixture.h"

namespace tapfall {
namespace {

using testing::ReadError;
using testing::ReadText;

TEST(Level, AbsentFieldsTakeTheDataModelDefaults) {
    Level l = ReadText<Level>("{}");
    EXPECT_EQ(l.num, 0);
    EXPECT_EQ(l.moves, 20);
    EXPECT_EQ(l.colors, 4);
    EXPECT_EQ(l.size, engine::Vec2Int(6, 6));
    EXPECT_EQ(l.stars.thresholds, (std::vector<int>{100, 200, 300}));
    EXPECT_TRUE(l.targets.empty());
    EXPECT_TRUE(l.simulationAggregate.empty());
    // No cells are given, so the default 6 x 6 size decides the count: 36 ordinary cells.
    ASSERT_EQ(l.Blocks.size(), 36u);
    for (auto& b : l.Blocks) EXPECT_EQ(b.type, BlocksTypes::Square);
}

TEST(Level, StarsAbsentOrNullAreTheDefaultThresholdsButGivenOnesStay) {
    EXPECT_EQ(ReadText<Level>(R"({"stars": null})").stars.thresholds, (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(ReadText<Level>(R"({"stars": [5, 50]})").stars.thresholds, (std::vector<int>{5, 50}));
    // An empty list counts as given: the level then has no thresholds, where null would bring back
    // the default three.
    EXPECT_TRUE(ReadText<Level>(R"({"stars": []})").stars.thresholds.empty());
}

TEST(Level, AbsentBlocksFillABoardOfAnySizeWithOrdinaryCells) {
    Level l = ReadText<Level>(R"({"size": [3, 2]})");
    EXPECT_EQ(l.Blocks, std::vector<LevelBlock>(6));
}

TEST(Level, RowFormAndPlainListReadTheSameCells) {
    Level rows = ReadText<Level>(R"({
        "size": [3, 2],
        "Blocks": {"rows": ["#.B", "..1"],
                   "legend": {"B": {"type": 2, "template": "Blocks/Box"},
                              "1": {"type": 2, "template": "Blocks/Item", "color": 1, "rotate": true}}}})");
    Level plain = ReadText<Level>(R"({
        "size": [3, 2],
        "Blocks": [{"type": 0}, {}, {"type": 2, "template": "Blocks/Box"},
                   {}, {}, {"type": 2, "template": "Blocks/Item", "color": 1, "rotate": true}]})");
    // In the row form '#' is an empty cell and '.' an ordinary one without a legend entry, while
    // 'B' and '1' come from the legend. Cells run row by row, so Block(2, 1) is index 1 * 3 + 2 =
    // 5, the last one in the plain list.
    EXPECT_EQ(rows.Blocks, plain.Blocks);
    EXPECT_EQ(rows.Block(0, 0).type, BlocksTypes::None);
    EXPECT_EQ(rows.Block(2, 0).template_.Name(), "Box");
    EXPECT_EQ(rows.Block(2, 1).color, 1);
    EXPECT_TRUE(rows.Block(2, 1).rotate);
}

TEST(Level, WrongNumberOfCellsIsADataErrorNamingFileAndField) {
    struct Case {
        const char* json;
        const char* path;
        const char* message;
    } cases[] = {
        {R"({"size": [2, 2], "Blocks": [{}, {}, {}]})", "Blocks", "has 3 cells"},
        {R"({"size": [2, 2], "Blocks": [{}, {}, {}, {}, {}]})", "Blocks", "has 5 cells"},
        {R"({"Blocks": [{}]})", "Blocks", "needs 36"},  // the default 6 x 6 board
        {R"({"size": [2, 2], "Blocks": {"rows": [".."]}})", "Blocks.rows", "has 1 rows"},
        {R"({"size": [2, 2], "Blocks": {"rows": ["..", "..."]}})", "Blocks.rows[1]", "has 3 cells"},
        {R"({"size": [2, 2], "Blocks": {"rows": ["..", ".Q"]}})", "Blocks.rows[1]", "'Q' at column 1"},
        {R"({"size": [2, 2], "Blocks": {"rows": ["..", ".."], "legend": {".": {}}}})", "Blocks.legend..", "built in"},
        {R"({"size": [2, 2], "Blocks": {"rows": ["..", ".."], "legend": {"ab": {}}}})", "Blocks.legend.ab",
         "one printable character"},
        {R"({"size": [2, 2], "Blocks": {"legend": {}}})", "Blocks", "missing field 'rows'"},
        {R"({"size": [2, 2], "Blocks": "..."})", "Blocks", "expected a list of cells"},
    };
    // A wrong number of rows is reported at the rows field, a wrong row length or an unknown
    // character at that row. The odd path "Blocks.legend.." is the legend's path, a dot, and the
    // key "." itself. Messages are matched by a part only, so the rest of their wording may
    // change.
    for (auto& c : cases) {
        auto e = ReadError<Level>(c.json, "Levels/Level_7");
        ASSERT_TRUE(e) << c.json;
        EXPECT_EQ(e->file(), "Levels/Level_7") << c.json;
        EXPECT_EQ(e->path(), c.path) << c.json;
        EXPECT_NE(std::string(e->what()).find(c.message), std::string::npos) << e->what();
    }
}

TEST(Level, UnknownFieldsWrongTypesAndImpossibleSizesAreDataErrors) {
    struct Case {
        const char* json;
        const char* path;
    } cases[] = {
        {R"({"movez": 3})", "movez"},
        {R"({"moves": "ten"})", "moves"},
        {R"({"size": [0, 4]})", "size"},
        {R"({"size": [65, 4]})", "size"},
        {R"({"size": [1, 1], "Blocks": [{"colour": 2}]})", "Blocks[0].colour"},
        {R"({"targets": [{"target": ""}]})", "targets[0].target"},
        {R"({"targets": [{"target": "Targets/Block_0", "count": {"value": [1]}}]})", "targets[0].count.value"},
    };
    // Paths must lead down to the innermost bad field, through list indices and nested objects
    // alike. Sides of 0 and 65 are both refused, and so is a target with an empty name.
    for (auto& c : cases) {
        auto e = ReadError<Level>(c.json);
        ASSERT_TRUE(e) << c.json;
        EXPECT_EQ(e->path(), c.path) << c.json;
    }
}

TEST(Level, WritesDefaultsOutAndReadsBackTheSameLevel) {
    Level l;
    l.num = 3;
    l.size = {4, 3};
    l.Blocks.assign(12, LevelBlock{});
    // The board is 4 cells wide, so index 1 is row 0, column 1, and indices 5 to 7 are row 1,
    // columns 1 to 3. That is where '#', 'A', 'A' and 'B' must appear in the written rows.
    l.Blocks[1].type = BlocksTypes::None;
    l.Blocks[5] = LevelBlock(BlocksTypes::Item, "Blocks/Item", "", {1, 1}, 2);
    // Two equal cells must share one legend character, which is why the row reads ".AAB" and not
    // ".ABC".
    l.Blocks[6] = l.Blocks[5];
    l.Blocks[7].type = BlocksTypes::Overlap;
    l.Blocks[7].template_ = "Blocks/Ice";
    Target t;
    t.target = "Targets/Block_2";
    t.count.values[0] = 12;
    l.targets.push_back(t);
    l.simulationAggregate.push_back({1, 900, 2, 3, 4, 20, false, 75});

    engine::Json j = WriteJson(l);
    // Fields that still hold their default are left out, so reading must supply the same defaults
    // or the round trip below would fail.
    EXPECT_FALSE(j.contains("moves"));
    EXPECT_FALSE(j.contains("stars"));
    EXPECT_EQ(j["Blocks"]["rows"], engine::Json::array({".#..", ".AAB", "...."}));
    EXPECT_EQ(j["targets"][0]["count"], engine::Json::array({12}));
    EXPECT_EQ(engine::JsonReader(j, "x").As<Level>(), l);

    // An untouched 6 x 6 board leaves Blocks out entirely.
    EXPECT_FALSE(WriteJson(Level{}).contains("Blocks"));
}

TEST(Level, WritesThePlainListWhenTheLegendRunsOut) {
    Level l;
    l.size = {10, 10};
    l.Blocks.assign(100, LevelBlock{});
    // Layers 1 to 100 make each cell differ from the others and from the built-in ordinary cell. A
    // legend key is one printable character, and ASCII has 95 of those, so the row form cannot
    // name them all and the writer falls back to the list.
    for (int i = 0; i < 100; ++i) l.Blocks[size_t(i)].layer = i + 1;  // a hundred different cells
    engine::Json j = WriteJson(l);
    ASSERT_TRUE(j["Blocks"].is_array());
    EXPECT_EQ(engine::JsonReader(j, "x").As<Level>(), l);
}

TEST(Level, PathIsLevelsLevelAndTheNumber) {
    EXPECT_EQ(Level::Path(12), "Levels/Level_12");
    EXPECT_EQ(Level::Path(1), "Levels/Level_1");
}

// Runs the engine on a resource directory of its own that holds one target kind, Targets/Block_1.
// Each test writes its level file first and then calls Level::Load.
class LevelLoad : public testing::EngineTest {
protected:
    LevelLoad() {
        // The test's name is part of the directory name, so tests running side by side do not
        // delete each other's files.
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("levelload_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Files left by an earlier run that broke off would otherwise be found as resources.
        std::filesystem::remove_all(root_);
        // The kind has one panel icon and one board picture, the smallest set that gives a target
        // entry with both.
        Write("Targets/Block_1", R"({"targetSprites": [{"icon": "Blocks/item_1", "uiSprite": true},
                                                      {"icon": "Blocks/item_1"}]})");
        engine::HeadlessOptions o;
        o.resourceRoots = {root_};
        Reset(std::move(o));
    }
    ~LevelLoad() override { std::filesystem::remove_all(root_); }
    // Takes a resource path without its ending, as the loader does, and creates the folders in
    // between. The stream is a temporary, so the file is closed and complete when the statement
    // ends.
    void Write(const std::string& path, const std::string& text) {
        auto file = root_ / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    std::filesystem::path root_;
};

TEST_F(LevelLoad, ResolvesEveryTargetKindSoTheBoardCanBuildItsTargets) {
    Write("Levels/Level_4", R"({"targets": [{"target": "Targets/Block_1", "count": [9]}]})");
    auto level = Level::Load(engine().resources(), 4);
    // BuildTargetSprites throws on an unresolved kind, so Load has to resolve the targets before
    // anyone builds the board.
    ASSERT_TRUE(level->targets[0].target.Resolved());
    EXPECT_EQ(level->targets[0].target->targetSprites.size(), 2u);
    auto sprites = BuildTargetSprites(*level);
    // Two pictures still give one entry, because an entry is opened by a panel icon and the second
    // picture has no uiSprite.
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].count, 9);
}

TEST_F(LevelLoad, UnknownTargetKindIsADataErrorAtTheTarget) {
    // The first target is good, so the error has to name index 1 and cannot just blame the list.
    // The file it names is the level, where the wrong name stands, not the target that was looked
    // for.
    Write("Levels/Level_4", R"({"targets": [{"target": "Targets/Block_1"}, {"target": "Targets/Snale"}]})");
    try {
        Level::Load(engine().resources(), 4);
        FAIL() << "expected a data error";
    } catch (const engine::DataError& e) {
        EXPECT_EQ(e.file(), "Levels/Level_4");
        EXPECT_EQ(e.path(), "targets[1].target");
        EXPECT_NE(std::string(e.what()).find("Targets/Snale"), std::string::npos);
    }
}

TEST_F(LevelLoad, MissingLevelIsADataError) {
    EXPECT_THROW(Level::Load(engine().resources(), 99), engine::DataError);
}

TEST(Level, ShippedLevelsLoadWithTheirTargets) {
    engine::HeadlessHost host({.resourceRoots = testing::GameResourceRoots(), .openPreferences = false});
    auto& res = host.engine().resources();
    auto paths = res.List("Levels");
    // Without a minimum, a wrong resource root would give an empty list and the loop below would
    // pass without loading anything.
    ASSERT_GE(paths.size(), 10u);
    // Counting from 1 to the number of files also requires the levels to be numbered without gaps:
    // a missing number makes Load throw.
    for (int n = 1; n <= int(paths.size()); ++n) {
        auto level = Level::Load(res, n);
        EXPECT_EQ(level->num, n);
        EXPECT_FALSE(BuildTargetSprites(*level).empty()) << Level::Path(n);
    }
}

}  // namespace
}  // namespace tapfall
