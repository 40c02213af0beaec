// tapfall-sim: the per-level summary, seeding independent of the worker count, the reports and the
// aggregate written into a level file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "core/Level.h"
#include "engine/Json.h"
#include "engine/Resources.h"
#include "sim/SimCli.h"
#include "sim/Simulator.h"
#include "support/EngineFixture.h"

using namespace tapfall;
using namespace tapfall::tools;

namespace {

// Returns the whole file as text; a file that cannot be opened gives an empty string, not an
// error.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Compares field by field so a failure names what differs. The game time is compared exactly, with
// no tolerance, because two equal runs add up the same frames.
void ExpectSameRun(const RunResult& a, const RunResult& b) {
    EXPECT_EQ(a.win, b.win);
    EXPECT_EQ(a.timedOut, b.timedOut);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.stars, b.stars);
    EXPECT_EQ(a.movesLeft, b.movesLeft);
    EXPECT_EQ(a.reshuffles, b.reshuffles);
    EXPECT_EQ(a.continues, b.continues);
    EXPECT_EQ(a.gameSeconds, b.gameSeconds) << "the same number of frames";
}

Level ReadLevel(const std::filesystem::path& p) {
    Level lvl;
    engine::Json j = engine::ParseJson(ReadFile(p), p.string());
    engine::JsonReader(j, p.string()).Read(lvl);
    return lvl;
}

// Wins have 1 to 40 moves left and stars of 1 + i % 3, which makes 13, 14 and 13 wins with one,
// two and three stars; the 10 losses fill the first slot.
TEST(Simulator, SummaryCountsWinsStarsAndTheBestFivePercentOfMovesLeft) {
    std::vector<RunResult> runs;
    for (int i = 1; i <= 40; ++i)
        runs.push_back(
            {.win = true, .score = 100 * i, .stars = 1 + i % 3, .movesLeft = i, .reshuffles = i % 2});
    // The losses carry 2 stars to show that these are not counted, and they alone have game time:
    // 10 runs of 10 seconds over all 50 runs give 2 seconds a run.
    for (int i = 0; i < 10; ++i)
        runs.push_back({.win = false, .stars = 2, .reshuffles = 1, .gameSeconds = 10});
    const LevelStats s = Summarise(7, 5, 30, runs, 25.0);
    EXPECT_EQ(s.runs, 50);
    EXPECT_EQ(s.wins, 40);
    EXPECT_DOUBLE_EQ(s.WinChance(), 0.8);
    EXPECT_EQ(s.starsCount, (std::vector<int>{10, 13, 14, 13}))
        << "a loss counts as no star whatever it reached";
    // The mean is over wins only: 1 to 40 average 20.5. Five percent of 40 wins is 2 runs, and 40
    // and 39 average 39.5.
    EXPECT_DOUBLE_EQ(s.meanMovesLeft, 20.5);
    EXPECT_DOUBLE_EQ(s.best5MovesLeft, 39.5) << "the best 2 of 40 wins";
    // Also over wins only: 100 * 20.5 = 2050, where all 50 runs would give 1640. Reshuffles do
    // count every run: 20 from the odd wins and 10 from the losses.
    EXPECT_DOUBLE_EQ(s.meanScore, 2050);
    EXPECT_DOUBLE_EQ(s.reshufflesPerRun, 30.0 / 50);
    EXPECT_DOUBLE_EQ(s.gameSecondsPerRun, 2.0);
    EXPECT_DOUBLE_EQ(s.wallSecondsPerRun, 0.5);
    const TSVParseObject a = s.Aggregate();
    EXPECT_EQ(a.level, 7);
    EXPECT_EQ(a.colors, 5);
    // The aggregate's id carries the number of runs, its win chance is in whole percent, and the
    // mean of 20.5 moves left is rounded to 21.
    EXPECT_EQ(a.id, 50);
    EXPECT_EQ(a.winChance, 80);
    EXPECT_EQ(a.moves, 21);
    EXPECT_FALSE(a.fail);

    // With no win there is nothing to average, so the best moves left must come out as 0 and the
    // aggregate must be marked as failed.
    const LevelStats none = Summarise(3, 4, 20, {RunResult{}, RunResult{.timedOut = true}}, 1.0);
    EXPECT_EQ(none.wins, 0);
    EXPECT_EQ(none.timedOut, 1);
    EXPECT_DOUBLE_EQ(none.best5MovesLeft, 0);
    EXPECT_TRUE(none.Aggregate().fail);
    // Five percent of one win is less than a whole run, so the share is raised to one and its 4
    // moves left are the result.
    const LevelStats one = Summarise(3, 4, 20, {RunResult{.win = true, .stars = 3, .movesLeft = 4}}, 1.0);
    EXPECT_DOUBLE_EQ(one.best5MovesLeft, 4) << "at least one win makes the best 5 %";
}

TEST(Simulator, RunSeedsDependOnSeedLevelAndRunOnly) {
    EXPECT_EQ(RunSeed(7, 3, 11), RunSeed(7, 3, 11));
    EXPECT_NE(RunSeed(7, 3, 11), RunSeed(7, 3, 12));
    EXPECT_NE(RunSeed(7, 3, 11), RunSeed(7, 4, 11));
    EXPECT_NE(RunSeed(7, 3, 11), RunSeed(8, 3, 11));
    // Level 1 run 2 and level 2 run 1 must differ; a seed that merely added its inputs would give
    // both the same number.
    EXPECT_NE(RunSeed(1, 1, 2), RunSeed(1, 2, 1));
}

TEST(Simulator, SameSeedGivesTheSameResultsForAnyWorkerCount) {
    SimOptions o;
    o.firstLevel = o.lastLevel = 1;
    o.runs = 4;
    o.seed = 5;
    o.resourceRoots = tapfall::testing::GameResourceRoots();
    int lines = 0;
    auto progress = [&](const std::string&) { ++lines; };
    o.workers = 1;
    const auto one = Simulate(o, progress);
    // Three workers cannot share four runs evenly, so the runs are spread differently than with
    // one worker.
    o.workers = 3;
    const auto three = Simulate(o, progress);
    // One progress line per level and call, not one per run: two calls of one level each make 2.
    EXPECT_EQ(lines, 2);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(one[0].runs, 4);
    EXPECT_GT(one[0].gameSecondsPerRun, 0);
    // Only results of play are compared. Wall time is left out because it depends on the machine
    // and the load.
    EXPECT_EQ(one[0].wins, three[0].wins);
    EXPECT_EQ(one[0].starsCount, three[0].starsCount);
    EXPECT_DOUBLE_EQ(one[0].meanScore, three[0].meanScore);
    EXPECT_DOUBLE_EQ(one[0].meanMovesLeft, three[0].meanMovesLeft);
    EXPECT_DOUBLE_EQ(one[0].gameSecondsPerRun, three[0].gameSecondsPerRun);
    // Every run is a finished attempt, not one cut off by the time limit.
    EXPECT_EQ(one[0].timedOut, 0);
}

TEST(Simulator, RunsSharingParsedResourceFilesPlayAsRunsOnTheirOwn) {
    SimOptions o;
    o.resourceRoots = tapfall::testing::GameResourceRoots();
    // One cache serves all the levels and runs below, so later runs read what earlier ones put
    // there, and a run that changed a cached file would show up as a difference.
    auto shared = std::make_shared<engine::SharedJsonCache>();
    for (int level : {1, 3})
        for (int run = 0; run < 2; ++run) {
            const uint64_t seed = RunSeed(9, level, run);
            const RunResult own = PlayRun(o, level, seed);
            const RunResult sharing = PlayRun(o, level, seed, shared);
            SCOPED_TRACE(::testing::Message() << "level " << level << " run " << run);
            ExpectSameRun(own, sharing);
        }
}

TEST(Simulator, EffectsThatOnlyShowChangeNoResult) {
    // Beams and sparks draw from their own random source, so leaving their shapes unworked (no
    // window) plays exactly the game a window shows. Levels 5 and 8 fire pinwheels, whose beams
    // used to take numbers from the game's own source.
    SimOptions o;
    o.resourceRoots = tapfall::testing::GameResourceRoots();
    SimOptions shown = o;
    // The only option that differs between the two runs; seed, level and cache are the same, so
    // any difference in result comes from showing effects.
    shown.presentEffects = true;
    auto shared = std::make_shared<engine::SharedJsonCache>();
    for (int level : {5, 8})
        for (int run = 0; run < 3; ++run) {
            const uint64_t seed = RunSeed(4, level, run);
            SCOPED_TRACE(::testing::Message() << "level " << level << " run " << run);
            ExpectSameRun(PlayRun(o, level, seed, shared), PlayRun(shown, level, seed, shared));
        }
}

TEST(Simulator, ReportsHoldEveryLevelAndThePlot) {
    std::vector<LevelStats> stats{
        Summarise(1, 3, 20, {RunResult{.win = true, .stars = 2, .movesLeft = 5}}, 1),
        Summarise(2, 4, 22, {RunResult{}}, 1)};
    const std::string tsv = ToTsv(stats);
    // One header line and one line for each of the two levels.
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), 3);
    // The leading newline ties the match to the start of a row: level 2, 4 colours, 22 moves, 1
    // run, 0 wins and a win chance of 0.0000.
    EXPECT_NE(tsv.find("\n2\t4\t22\t1\t0\t0.0000\t"), std::string::npos);
    const auto json = nlohmann::json::parse(ToJson(stats));
    ASSERT_EQ(json["levels"].size(), 2u);
    EXPECT_DOUBLE_EQ(json["levels"][0]["winChance"].get<double>(), 1.0);
    // The index is the number of stars, so the single win with 2 stars counts in the third slot.
    EXPECT_EQ(json["levels"][0]["stars"], (std::vector<int>{0, 0, 1, 0}));
    const std::string html = ToHtml(stats, SimOptions{});
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("<polyline"), std::string::npos);
    size_t circles = 0;
    // Each search starts one past the last hit, so every dot is counted once; there must be one
    // per level.
    for (size_t p = html.find("<circle"); p != std::string::npos; p = html.find("<circle", p + 1)) ++circles;
    EXPECT_EQ(circles, 2u);

    // A full campaign: level numbers under the axis stay legible (none closer than 20 px, the last one
    // shown), and the percent labels end left of the first level's dot.
    std::vector<LevelStats> many;
    for (int l = 1; l <= 60; ++l) many.push_back(Summarise(l, 4, 20, {RunResult{.win = l % 2 == 0}}, 1));
    const std::string plot = ToHtml(many, SimOptions{});
    std::vector<double> labelX;
    std::vector<std::string> labels;
    // Matches the level numbers alone: they are centred on their x, while the percent labels are
    // anchored at their end.
    const std::regex levelLabel(
        R"re(<text x="([0-9.]+)" y="[0-9.]+" font-size="10" text-anchor="middle">([0-9]+)</text>)re");
    for (auto it = std::sregex_iterator(plot.begin(), plot.end(), levelLabel); it != std::sregex_iterator();
         ++it) {
        labelX.push_back(std::stod((*it)[1]));
        labels.push_back((*it)[2]);
    }
    // Keeps the spacing check below from passing on a plot with hardly any labels, and makes
    // front() and back() valid.
    ASSERT_GE(labels.size(), 10u);
    EXPECT_EQ(labels.front(), "1");
    EXPECT_EQ(labels.back(), "60");
    for (size_t i = 1; i < labelX.size(); ++i) EXPECT_GE(labelX[i] - labelX[i - 1], 20.0) << labels[i];
    std::smatch first, percent;
    ASSERT_TRUE(std::regex_search(plot, first, std::regex(R"re(<circle cx="([0-9.]+)")re")));
    ASSERT_TRUE(std::regex_search(plot, percent,
                                  std::regex(R"re(<text x="([0-9.]+)"[^>]*text-anchor="end">100 %)re")));
    // An end-anchored text has its right edge at x, so the widest label, "100 %", must stop more
    // than 3 px left of the first dot's centre.
    EXPECT_LT(std::stod(percent[1]), std::stod(first[1]) - 3);
}

TEST(Simulator, WriteStoresOnlyTheAggregateInTheLevelFile) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("tapfall-simtest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "Level_1.json";
    // Works on a copy, so the shipped level file is never written.
    std::filesystem::copy_file(std::filesystem::path(TAPFALL_SOURCE_DIR) / "resources/Levels/Level_1.json",
                               file, std::filesystem::copy_options::overwrite_existing);
    Level before = ReadLevel(file);
    const LevelStats s =
        Summarise(1, before.colors, before.moves, {RunResult{.win = true, .stars = 3, .movesLeft = 6}}, 1);
    WriteAggregate(file, s);
    Level after = ReadLevel(file);
    ASSERT_EQ(after.simulationAggregate.size(), 1u);
    EXPECT_EQ(after.simulationAggregate[0], s.Aggregate());
    // Puts the old aggregate back so that one comparison covers all the other fields of the level.
    after.simulationAggregate = before.simulationAggregate;
    EXPECT_EQ(after, before);
    // The target must already exist: writing does not create a level file.
    EXPECT_THROW(WriteAggregate(dir / "Level_99.json", s), std::runtime_error);
    std::filesystem::remove_all(dir);
}

TEST(Simulator, WriteKeepsTheDesignersTextOutsideTheAggregate) {
    TSVParseObject row;
    row.id = 1000;
    row.level = 3;
    row.colors = 3;
    row.score = 5400;
    row.winChance = 91;
    // The exact text expected: keys in alphabetical order, and fields left at their defaults, such
    // as moves and fail, not written at all.
    const std::string stored =
        "[\n    {\"colors\": 3, \"id\": 1000, \"level\": 3, \"score\": 5400, \"winChance\": 91}\n  ]";
    // Ends after the Blocks object with the level's own brace still open, so each case can choose
    // how the file closes. The rows on one line would be reflowed if the whole file were written
    // anew.
    const std::string body =
        "{\n  \"moves\": 18,\n  \"size\": [7, 7],\n  \"Blocks\": {\"rows\": [\"#.....#\", "
        "\".......\", \".......\", \".......\", \".......\", \".......\", \"#.....#\"]}";
    // The cases cover a key added after others, which needs a comma before it, one replaced in its
    // place, and one added to an empty object, which needs no comma.
    struct Case {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"added at the end", body + "\n}\n", body + ",\n  \"simulationAggregate\": " + stored + "\n}\n"},
        {"replaced where it stands",
         "{\n  \"simulationAggregate\": [{\"id\": 5, \"fail\": true}],\n  \"moves\": 18\n}\n",
         "{\n  \"simulationAggregate\": " + stored + ",\n  \"moves\": 18\n}\n"},
        {"an empty record", "{}", "{\n  \"simulationAggregate\": " + stored + "\n}"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithAggregate(c.before, "Level_3.json", {row}), c.after) << c.what;
    // Writing twice gives the same text; a file that is no level record is refused.
    const std::string once = WithAggregate(body + "}", "Level_3.json", {row});
    EXPECT_EQ(WithAggregate(once, "Level_3.json", {row}), once);
    // Valid JSON is not enough: here a text stands where moves needs a number, and below the top
    // level is an array instead of an object.
    EXPECT_THROW(WithAggregate("{\"moves\": \"many\"}", "Level_3.json", {row}), std::exception);
    EXPECT_THROW(WithAggregate("[1, 2]", "Level_3.json", {row}), std::exception);
}

TEST(Simulator, CommandLineRejectsBadLevelRanges) {
    // Not a number, a range that runs backwards, a level below 1, and a range without its end.
    for (const char* bad : {"x", "5-2", "0", "3-"}) {
        std::vector<std::string> args{"tapfall-sim", "--levels", bad};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        std::ostringstream out, err;
        // Bad usage has its own exit status, 2, and the message must name the flag at fault.
        EXPECT_EQ(RunSimCli(int(argv.size()), argv.data(), out, err), 2) << bad;
        EXPECT_NE(err.str().find("--levels"), std::string::npos) << bad;
    }
    // Named strings, because the argument array needs writable characters that live until the call
    // returns.
    std::string a0 = "tapfall-sim", a1 = "--help";
    char* help[] = {a0.data(), a1.data()};
    std::ostringstream out, err;
    EXPECT_EQ(RunSimCli(2, help, out, err), 0);
    for (const char* flag : {"--levels", "--runs", "--seed", "--workers", "--tsv", "--json", "--html",
                             "--write", "--take-continues"})
        EXPECT_NE(out.str().find(flag), std::string::npos) << flag;
}

}  // namespace
