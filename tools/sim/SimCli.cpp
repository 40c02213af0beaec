/*
 * Reads the options, simulates the chosen levels and hands the statistics to the writers. The
 * table goes to out, progress and errors to err, so out can be piped on. Files named by options
 * follow, and with --write the aggregates are stored in the level files last.
 */
#include "sim/SimCli.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "sim/Simulator.h"

namespace tapfall::tools {

namespace {

// "1-60" gives 1 and 60. "7" has no dash, so substr takes the whole text and both ends are 7. "-5"
// leaves nothing before the dash, stoi throws and the result is false; "5-3" fails the order test.
bool ParseRange(const std::string& text, int& first, int& last) {
    try {
        size_t dash = text.find('-');
        first = std::stoi(text.substr(0, dash));
        last = dash == std::string::npos ? first : std::stoi(text.substr(dash + 1));
    } catch (const std::exception&) {
        return false;
    }
    return first >= 1 && last >= first;
}

bool WriteText(const std::string& path, const std::string& text, std::ostream& err) {
    std::ofstream f(path, std::ios::trunc);
    f << text;
    // Flushing first brings out errors that buffered output would otherwise show only on closing,
    // when nobody tests for them.
    if (!f.flush()) {
        err << "tapfall-sim: " << path << ": cannot be written\n";
        return false;
    }
    return true;
}

}  // namespace

int RunSimCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"tapfall-sim: plays levels many times with the automatic player and reports win chance, stars "
                 "and moves left per level"};
    std::string levels = "1";
    std::string tsv, json, html;
    bool write = false;
    std::vector<std::string> roots;
    SimOptions o;
    // hardware_concurrency may return 0 when the count is unknown, and at least one worker is
    // needed.
    o.workers = int(std::max(1u, std::thread::hardware_concurrency()));
    app.add_option("--levels", levels, "Levels to play: N or FIRST-LAST (e.g. 1-60)")->capture_default_str();
    app.add_option("--runs", o.runs, "Runs per level")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--seed", o.seed, "Seed; the same seed gives the same results for any worker count")
        ->capture_default_str();
    app.add_option("--workers", o.workers, "Worker threads, one engine each")->capture_default_str()->check(
        CLI::PositiveNumber);
    app.add_option("--tsv", tsv, "Write the per-level table as tab-separated values");
    app.add_option("--json", json, "Write the per-level statistics as JSON");
    app.add_option("--html", html, "Write an HTML report with a plot of win chance per level");
    app.add_flag("--write", write, "Store each level's aggregate into its simulationAggregate (nothing else changes)");
    app.add_flag("--take-continues", o.takeContinues, "Take the continue offered when out of moves (default: decline)");
    app.add_flag("--present-effects", o.presentEffects,
                 "Work out the effects that only show (beams, sparks) as a window would; slower, same results");
    app.add_option("--resources", roots, "Resource folders (default: the source tree's resources/ and the build's)");
    app.add_option("--max-seconds", o.maxRunSeconds, "Game seconds before an unfinished run counts as a loss")
        ->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err);
    }
    if (!ParseRange(levels, o.firstLevel, o.lastLevel)) {
        err << "tapfall-sim: --levels " << levels << ": expected N or FIRST-LAST\n";
        return 2;
    }
    if (roots.empty()) roots = {TAPFALL_SOURCE_RESOURCES, TAPFALL_BUILD_RESOURCES};
    for (auto& r : roots) o.resourceRoots.emplace_back(r);

    std::vector<LevelStats> stats;
    try {
        stats = Simulate(o, [&](const std::string& line) { err << line << "\n" << std::flush; });
    } catch (const std::exception& e) {
        err << "tapfall-sim: " << e.what() << "\n";
        return 1;
    }
    out << ToTsv(stats);
    bool ok = true;
    // WriteText stands to the left of && so that it runs even after an earlier failure; with ok
    // first, one bad path would skip the remaining files.
    if (!tsv.empty()) ok = WriteText(tsv, ToTsv(stats), err) && ok;
    if (!json.empty()) ok = WriteText(json, ToJson(stats), err) && ok;
    if (!html.empty()) ok = WriteText(html, ToHtml(stats, o), err) && ok;
    if (write) {
        for (const LevelStats& s : stats) {
            std::filesystem::path file;
            // Roots are tried in the order given and the first one holding the level wins, so a
            // copy under a later root stays unchanged.
            for (auto& r : o.resourceRoots) {
                auto p = r / "Levels" / ("Level_" + std::to_string(s.level) + ".json");
                if (std::filesystem::exists(p)) {
                    file = p;
                    break;
                }
            }
            // The try block is inside the loop, so a level that cannot be stored is reported and
            // the others are still written. The exit status becomes 1.
            try {
                if (file.empty()) throw std::runtime_error("Level_" + std::to_string(s.level) + ".json not found");
                WriteAggregate(file, s);
            } catch (const std::exception& e) {
                err << "tapfall-sim: " << e.what() << "\n";
                ok = false;
            }
        }
    }
    return ok ? 0 : 1;
}

}  // namespace tapfall::tools
