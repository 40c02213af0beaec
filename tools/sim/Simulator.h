#pragma once
// tapfall-sim's work: plays levels many times with the automatic player on the headless back end, in
// the real level scene, one engine per run, and sums the runs up per level.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TSVParseObject.h"

namespace tapfall::engine {
class SharedJsonCache;
}

namespace tapfall::tools {

struct SimOptions {
    int firstLevel = 1, lastLevel = 1;
    int runs = 20;
    uint64_t seed = 1;
    int workers = 1;
    bool takeContinues = false;
    double maxRunSeconds = 900;  // game seconds before an unfinished run counts as a loss
    // Work out the effects that only show, as a game in a window does (slower; the results are the
    // same, which is what turning it on is for).
    bool presentEffects = false;
    std::vector<std::filesystem::path> resourceRoots;
};

// One attempt at a level.
struct RunResult {
    bool win = false;
    bool timedOut = false;
    int score = 0;
    int stars = 0;
    int movesLeft = 0;  // on a win, when the level was won
    int reshuffles = 0;
    int continues = 0;
    double gameSeconds = 0;
};

struct LevelStats {
    int level = 0;
    int colors = 0;
    int moves = 0;
    int runs = 0;
    int wins = 0;
    int timedOut = 0;
    std::vector<int> starsCount = std::vector<int>(4);  // runs that ended with 0 (losses too), 1, 2, 3 stars
    double meanMovesLeft = 0;                           // over wins
    double best5MovesLeft = 0;                          // mean of the best 5 % of wins (at least one)
    double meanScore = 0;                               // over wins
    double reshufflesPerRun = 0;
    double gameSecondsPerRun = 0;
    double wallSecondsPerRun = 0;

    double WinChance() const { return runs ? double(wins) / runs : 0; }
    // The level record's form of these statistics.
    TSVParseObject Aggregate() const;
};

// The seed of one run, from the overall seed, the level and the run's index only.
uint64_t RunSeed(uint64_t seed, int level, int run);

// Plays one run of a level in an engine of its own; runs given the same cache read each resource file once.
RunResult PlayRun(const SimOptions& options, int level, uint64_t seed,
                  std::shared_ptr<engine::SharedJsonCache> sharedJson = nullptr);

// Sums up the runs of one level (in run order).
LevelStats Summarise(int level, int colors, int moves, const std::vector<RunResult>& runs,
                     double wallSeconds);

// Plays every level of the options; progress gets a line per finished level.
std::vector<LevelStats> Simulate(const SimOptions& options,
                                 const std::function<void(const std::string&)>& progress);

std::string ToTsv(const std::vector<LevelStats>& stats);
std::string ToJson(const std::vector<LevelStats>& stats);
std::string ToHtml(const std::vector<LevelStats>& stats, const SimOptions& options);

// Stores the level's aggregate into simulationAggregate of the level file; the rest of the file's
// text stays byte for byte as the designer wrote it.
void WriteAggregate(const std::filesystem::path& levelFile, const LevelStats& stats);
// The level file's text with its simulationAggregate set to rows (the member is replaced where it
// stands, or added at the end of the top-level object). Throws when the text is no level record.
std::string WithAggregate(const std::string& text, const std::string& file,
                          const std::vector<TSVParseObject>& rows);

}  // namespace tapfall::tools
