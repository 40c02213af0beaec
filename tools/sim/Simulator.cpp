#include "sim/Simulator.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "board/AIRestart.h"
#include "board/Field.h"
#include "core/Level.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "game/GameSetup.h"
#include "level/LevelManager.h"
#include "level/LevelScene.h"
#include "platform/headless/HeadlessHost.h"
#include "profile/GameManager.h"
#include "profile/IMapProgressManager.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"

namespace tapfall::tools {

namespace {

// Answers the level scene's popups as a player would: waits for a popup to finish appearing, then
// taps the middle of the chosen button, where whatever is on top takes the tap.
class PopupPlayer {
  public:
    explicit PopupPlayer(engine::Engine& e) : e_(e) {}

    // The popup of that name, shown and not on its way out.
    Popup* Shown(const std::string& name) const {
        PopupManager* m = PopupManager::Instance(e_);
        return m ? m->FindShown(name) : nullptr;
    }

    // Taps the button at path below the popup (shown: what Shown gave this frame) once it has been up
    // for a moment; a tap the popup did not take is tried again a little later. True when a tap went
    // out this frame. A tap lands in the next frame, so one look per frame serves every question.
    bool Answer(const std::string& popup, const Popup* shown, const std::string& path) {
        if (!shown) return false;
        const double now = e_.time().unscaledTime;
        auto [it, fresh] = seen_.try_emplace(popup, now);
        if (fresh || now - it->second < kSettle) return false;
        if (!PopupManager::Instance(e_)->TapButton(popup, path))
            throw std::runtime_error(fmt::format("the popup {} has no button {} on screen", popup, path));
        it->second = now;  // a popup still up after the tap is answered again after the settle time
        return true;
    }
    // A popup that went away is new again when it comes back.
    void Forget(const std::string& popup, const Popup* shown) {
        if (!shown) seen_.erase(popup);
    }

  private:
    static constexpr double kSettle = 0.5;  // seconds a popup is up before the player taps it
    engine::Engine& e_;
    std::map<std::string, double> seen_;
};

uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

uint64_t RunSeed(uint64_t seed, int level, int run) {
    return Mix(Mix(Mix(seed) ^ uint64_t(uint32_t(level))) ^ uint64_t(uint32_t(run)));
}

RunResult PlayRun(const SimOptions& options, int level, uint64_t seed,
                  std::shared_ptr<engine::SharedJsonCache> sharedJson) {
    // Asked for every frame: spelled out once.
    static const std::string kMenuComplete = "MenuComplete", kMenuFailed = "MenuFailed",
                             kMenuPlay = "MenuPlay", kOutOfMoves = "OutOfMoves", kPlayButton = "Panel/Play",
                             kBuyButton = "Panel/Buy", kCloseButton = "Panel/Close";
    // The run's preferences go with the host, so they need not reach the disk.
    engine::HeadlessHost host({.seed = seed,
                               .resourceRoots = options.resourceRoots,
                               .memoryPreferences = true,
                               .sharedJson = std::move(sharedJson),
                               .presents = options.presentEffects});
    engine::Engine& e = host.engine();
    e.log().SetPrintLevel(engine::LogLevel::Error);
    SetUpGame(e);
    // The game as a player opens it: the start menu makes the profile, then the level is chosen.
    e.LoadSceneNow("main");
    host.StepFrame();
    GameManager* profile = GameManager::Instance(e);
    IMapProgressManager* progress = profile ? profile->GetMapProgressManager() : nullptr;
    if (!progress) throw std::runtime_error("the start menu made no profile");
    progress->SetCurrentLevel(level);
    e.LoadSceneNow(kLevelSceneName);
    host.StepFrame();

    RunResult r;
    LevelManager* m = LevelManager::Instance(e);
    if (!m || !m->levelLoaded() || m->levelNum != level)
        throw std::runtime_error(fmt::format("level {} did not load", level));
    // One run is one attempt: the automatic player's own restart is switched off; the popups end it.
    AIRestart::Of(e).restartLevel = nullptr;
    PopupPlayer player(e);
    bool aiOn = false;
    GameState last = m->gameState();
    const double start = e.time().unscaledTime;
    for (;;) {
        if (e.time().unscaledTime - start > options.maxRunSeconds) {
            r.timedOut = true;
            break;
        }
        m = LevelManager::Instance(e);
        if (!m) throw std::runtime_error(fmt::format("level {} left its scene during the run", level));
        const GameState s = m->gameState();
        if (s != last) {
            if (s == GameState::Regen) ++r.reshuffles;
            if (s == GameState::PreWin) r.movesLeft = m->moves ? m->moves->GetValue() : 0;
            last = s;
        }
        if (s == GameState::Playing && !aiOn) {
            AIRestart::Of(e).restartLevel = nullptr;
            if (Field* f = Field::Instance(e)) f->SetAI(true);
            aiOn = true;
        }
        if (player.Shown(kMenuComplete)) {
            r.win = true;
            r.stars = progress->LoadLevelStarsCount(level);
            r.score = e.prefs().GetInt(progress->GetScoreKey(level), 0);
            break;
        }
        if (player.Shown(kMenuFailed)) break;
        // Looked up once a frame: nothing below changes which popups are up before the next frame.
        const Popup* play = player.Shown(kMenuPlay);
        const Popup* outOfMoves = player.Shown(kOutOfMoves);
        player.Answer(kMenuPlay, play, kPlayButton);
        if (outOfMoves) {
            if (options.takeContinues) {
                const int price = m->gameSettings ? m->gameSettings->continuePrice : 0;
                // The designer asks how far continues carry a player, not whether the purse holds out.
                if (profile->GetCoins() < price) profile->SetCoins(price);
                if (player.Answer(kOutOfMoves, outOfMoves, kBuyButton)) ++r.continues;
            } else {
                player.Answer(kOutOfMoves, outOfMoves, kCloseButton);
            }
        }
        player.Forget(kMenuPlay, play);
        player.Forget(kOutOfMoves, outOfMoves);
        host.StepFrame();
    }
    r.gameSeconds = e.time().unscaledTime - start;
    return r;
}

TSVParseObject LevelStats::Aggregate() const {
    // id: runs; score, stars, moves: rounded means over wins; fail: no run won; winChance in percent.
    TSVParseObject t;
    t.id = runs;
    t.level = level;
    t.colors = colors;
    t.score = int(std::lround(meanScore));
    int starSum = 0;
    for (int s = 1; s <= 3; ++s) starSum += s * starsCount[size_t(s)];
    t.stars = wins ? int(std::lround(double(starSum) / wins)) : 0;
    t.moves = int(std::lround(meanMovesLeft));
    t.fail = wins == 0;
    t.winChance = int(std::lround(WinChance() * 100));
    return t;
}

LevelStats Summarise(int level, int colors, int moves, const std::vector<RunResult>& runs,
                     double wallSeconds) {
    LevelStats st;
    st.level = level;
    st.colors = colors;
    st.moves = moves;
    st.runs = int(runs.size());
    std::vector<int> left;
    double score = 0, reshuffles = 0, seconds = 0;
    for (const RunResult& r : runs) {
        reshuffles += r.reshuffles;
        seconds += r.gameSeconds;
        if (r.timedOut) ++st.timedOut;
        st.starsCount[size_t(std::clamp(r.win ? r.stars : 0, 0, 3))]++;
        if (!r.win) continue;
        ++st.wins;
        left.push_back(r.movesLeft);
        score += r.score;
    }
    if (!left.empty()) {
        std::sort(left.begin(), left.end(), std::greater<>());
        double sum = 0;
        for (int v : left) sum += v;
        st.meanMovesLeft = sum / double(left.size());
        const size_t best = std::max<size_t>(1, (left.size() * 5 + 99) / 100);
        double bestSum = 0;
        for (size_t i = 0; i < best; ++i) bestSum += left[i];
        st.best5MovesLeft = bestSum / double(best);
        st.meanScore = score / double(left.size());
    }
    if (st.runs) {
        st.reshufflesPerRun = reshuffles / st.runs;
        st.gameSecondsPerRun = seconds / st.runs;
        st.wallSecondsPerRun = wallSeconds / st.runs;
    }
    return st;
}

std::vector<LevelStats> Simulate(const SimOptions& options,
                                 const std::function<void(const std::string&)>& progress) {
    const int levels = std::max(0, options.lastLevel - options.firstLevel + 1);
    const int runs = std::max(0, options.runs);
    struct PerLevel {
        int colors = 0, moves = 0;
        std::vector<RunResult> results;
        std::vector<double> wall;
        int finished = 0;
        std::chrono::steady_clock::time_point started;
    };
    std::vector<PerLevel> per(static_cast<size_t>(levels));
    // The data does not change during a simulation: every run takes the files parsed once.
    auto sharedJson = std::make_shared<engine::SharedJsonCache>();
    for (int i = 0; i < levels; ++i) {
        engine::HeadlessHost probe(
            {.resourceRoots = options.resourceRoots, .openPreferences = false, .sharedJson = sharedJson});
        auto lvl = Level::Load(probe.engine().resources(), options.firstLevel + i);
        per[size_t(i)].colors = lvl->colors;
        per[size_t(i)].moves = lvl->moves;
        per[size_t(i)].results.resize(size_t(runs));
        per[size_t(i)].wall.resize(size_t(runs));
    }
    // One queue of every run of every level, in level order, so no worker idles at a level's end.
    const int jobs = levels * runs;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::string error;
    int done = 0;
    const auto t0 = std::chrono::steady_clock::now();
    auto work = [&] {
        for (int j = next++; j < jobs && !failed; j = next++) {
            const int li = j / runs, run = j % runs;
            const int level = options.firstLevel + li;
            PerLevel& pl = per[size_t(li)];
            const auto r0 = std::chrono::steady_clock::now();
            try {
                pl.results[size_t(run)] =
                    PlayRun(options, level, RunSeed(options.seed, level, run), sharedJson);
            } catch (const std::exception& ex) {
                std::lock_guard lock(mutex);
                if (error.empty()) error = fmt::format("level {}: {}", level, ex.what());
                failed = true;
                return;
            }
            const auto r1 = std::chrono::steady_clock::now();
            pl.wall[size_t(run)] = std::chrono::duration<double>(r1 - r0).count();
            std::lock_guard lock(mutex);
            if (pl.finished++ == 0) pl.started = r0;
            ++done;
            if (pl.finished == runs && progress) {
                int wins = 0;
                for (const RunResult& r : pl.results) wins += r.win;
                progress(fmt::format("level {}: {} runs, win {:.0f} %, {:.1f} s ({}/{} runs done, {:.0f} s)",
                                     level, runs, 100.0 * wins / runs,
                                     std::chrono::duration<double>(r1 - pl.started).count(), done, jobs,
                                     std::chrono::duration<double>(r1 - t0).count()));
            }
        }
    };
    const int workers = std::clamp(options.workers, 1, std::max(1, jobs));
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    if (!error.empty()) throw std::runtime_error(error);
    std::vector<LevelStats> out;
    for (int i = 0; i < levels; ++i) {
        const PerLevel& pl = per[size_t(i)];
        double wall = 0;
        for (double w : pl.wall) wall += w;
        out.push_back(Summarise(options.firstLevel + i, pl.colors, pl.moves, pl.results, wall));
    }
    return out;
}

std::string ToTsv(const std::vector<LevelStats>& stats) {
    std::string s =
        "level\tcolors\tmoves\truns\twins\twinChance\tstars0\tstars1\tstars2\tstars3\tmeanMovesLeft\tbest5Mov"
        "esLeft\t"
        "meanScore\treshufflesPerRun\tgameSecondsPerRun\twallSecondsPerRun\ttimedOut\n";
    for (const LevelStats& l : stats)
        s += fmt::format(
            "{}\t{}\t{}\t{}\t{}\t{:.4f}\t{}\t{}\t{}\t{}\t{:.2f}\t{:.2f}\t{:.1f}\t{:.3f}\t{:.2f}\t{:.3f}\t{}"
            "\n",
            l.level, l.colors, l.moves, l.runs, l.wins, l.WinChance(), l.starsCount[0], l.starsCount[1],
            l.starsCount[2], l.starsCount[3], l.meanMovesLeft, l.best5MovesLeft, l.meanScore,
            l.reshufflesPerRun, l.gameSecondsPerRun, l.wallSecondsPerRun, l.timedOut);
    return s;
}

std::string ToJson(const std::vector<LevelStats>& stats) {
    nlohmann::json arr = nlohmann::json::array();
    for (const LevelStats& l : stats)
        arr.push_back({{"level", l.level},
                       {"colors", l.colors},
                       {"moves", l.moves},
                       {"runs", l.runs},
                       {"wins", l.wins},
                       {"winChance", l.WinChance()},
                       {"stars", l.starsCount},
                       {"meanMovesLeft", l.meanMovesLeft},
                       {"best5MovesLeft", l.best5MovesLeft},
                       {"meanScore", l.meanScore},
                       {"reshufflesPerRun", l.reshufflesPerRun},
                       {"gameSecondsPerRun", l.gameSecondsPerRun},
                       {"wallSecondsPerRun", l.wallSecondsPerRun},
                       {"timedOut", l.timedOut}});
    return nlohmann::json{{"levels", arr}}.dump(2) + "\n";
}

std::string ToHtml(const std::vector<LevelStats>& stats, const SimOptions& options) {
    // The plot: win chance (0-100 %) per level, a polyline with a dot per level. The left margin holds
    // the percent labels, right-aligned, so "100 %" stays clear of the first level's dot.
    const double w = 800, h = 300, left = 56, right = 24, top = 20, bottom = 48;
    const size_t n = stats.size();
    auto X = [&](size_t i) {
        return left + (n > 1 ? double(i) * (w - left - right) / double(n - 1) : (w - left - right) / 2);
    };
    auto Y = [&](double c) { return h - bottom - c * (h - top - bottom); };
    // Every level's number while they fit; with many levels (60 are 12 px apart), every k-th and the last,
    // leaving out a k-th one too close to the last.
    const double gap = n > 1 ? (w - left - right) / double(n - 1) : w;
    const size_t every = size_t(std::ceil(24.0 / gap));
    std::string svg =
        fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\">\n", w, h);
    for (int p = 0; p <= 100; p += 25)
        svg += fmt::format(
            "<line x1=\"{}\" y1=\"{:.1f}\" x2=\"{}\" y2=\"{:.1f}\" stroke=\"{}\"/><text x=\"{}\" "
            "y=\"{:.1f}\" font-size=\"11\" text-anchor=\"end\">{} %</text>\n",
            left, Y(p / 100.0), w - right, Y(p / 100.0), p == 0 ? "#999" : "#ddd", left - 8, Y(p / 100.0) + 4,
            p);
    std::string points;
    for (size_t i = 0; i < n; ++i) points += fmt::format("{:.1f},{:.1f} ", X(i), Y(stats[i].WinChance()));
    svg += fmt::format("<polyline fill=\"none\" stroke=\"#2a7ae2\" stroke-width=\"2\" points=\"{}\"/>\n",
                       points);
    for (size_t i = 0; i < n; ++i) {
        svg += fmt::format(
            "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3\" fill=\"#2a7ae2\"><title>level {}: {:.1f} %</title>"
            "</circle>\n",
            X(i), Y(stats[i].WinChance()), stats[i].level, stats[i].WinChance() * 100);
        if ((i % every == 0 && i + every < n) || i + 1 == n)
            svg +=
                fmt::format("<text x=\"{:.1f}\" y=\"{}\" font-size=\"10\" text-anchor=\"middle\">{}</text>\n",
                            X(i), h - bottom + 14, stats[i].level);
    }
    svg += fmt::format("<text x=\"{}\" y=\"{}\" font-size=\"11\" text-anchor=\"middle\">level</text>\n",
                       (left + w - right) / 2, h - bottom + 34);
    svg += "</svg>\n";
    std::string html = fmt::format(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tapfall "
        "simulation</title></head><body>\n"
        "<h1>Tapfall simulation</h1>\n<p>Levels {}-{}, {} runs each, seed {}{}.</p>\n<h2>Win chance per "
        "level</h2>\n",
        options.firstLevel, options.lastLevel, options.runs, options.seed,
        options.takeContinues ? ", continues taken" : ", continues declined");
    html += svg;
    html +=
        "<table border=\"1\" cellspacing=\"0\" "
        "cellpadding=\"3\">\n<tr><th>level</th><th>moves</th><th>runs</th>"
        "<th>win %</th><th>0/1/2/3 stars</th><th>moves left (mean)</th><th>moves left (best 5 %)</th>"
        "<th>reshuffles/run</th><th>game s/run</th></tr>\n";
    for (const LevelStats& l : stats)
        html += fmt::format(
            "<tr><td>{}</td><td>{}</td><td>{}</td><td>{:.1f}</td><td>{}/{}/{}/{}</td><td>{:.2f}</td>"
            "<td>{:.2f}</td><td>{:.2f}</td><td>{:.1f}</td></tr>\n",
            l.level, l.moves, l.runs, l.WinChance() * 100, l.starsCount[0], l.starsCount[1], l.starsCount[2],
            l.starsCount[3], l.meanMovesLeft, l.best5MovesLeft, l.reshufflesPerRun, l.gameSecondsPerRun);
    return html + "</table>\n</body></html>\n";
}

namespace {

// Where the value of a member of the file's top-level object stands in its text: [begin, end), or
// npos when the object has no such member. `close` is the position of the object's closing brace.
struct MemberSpan {
    size_t begin = std::string::npos, end = std::string::npos, close = std::string::npos;
};

MemberSpan FindTopLevelMember(const std::string& text, const std::string& name) {
    MemberSpan span;
    int depth = 0;
    bool expectKey = false;
    std::string lastKey;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const size_t start = i;
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            if (depth == 1 && expectKey) {
                lastKey = text.substr(start + 1, i - start - 1);
                expectKey = false;
            }
        } else if (c == ':' && depth == 1) {
            size_t v = i + 1;
            while (v < text.size() && std::isspace(static_cast<unsigned char>(text[v]))) ++v;
            if (lastKey == name) span.begin = v;
        } else if (c == '{' || c == '[') {
            ++depth;
            if (depth == 1) expectKey = true;
        } else if (c == '}' || c == ']') {
            if (depth == 1) {
                if (span.begin != std::string::npos && span.end == std::string::npos) span.end = i;
                span.close = i;
                return span;
            }
            --depth;
        } else if (c == ',' && depth == 1) {
            if (span.begin != std::string::npos && span.end == std::string::npos) span.end = i;
            expectKey = true;
        }
    }
    return span;
}

std::string AggregateText(const std::vector<TSVParseObject>& rows) {
    // One row per line in the compact style of the level files: {"id": 1000, "score": 5400, ...}.
    std::string out = "[";
    for (size_t r = 0; r < rows.size(); ++r) {
        const engine::Json j = engine::ToJson(rows[r]);
        out += r ? ",\n    {" : "\n    {";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            out +=
                fmt::format("{}{}: {}", first ? "" : ", ", engine::Json(it.key()).dump(), it.value().dump());
            first = false;
        }
        out += "}";
    }
    out += rows.empty() ? "]" : "\n  ]";
    return out;
}

}  // namespace

std::string WithAggregate(const std::string& text, const std::string& file,
                          const std::vector<TSVParseObject>& rows) {
    Level before;
    engine::JsonReader(engine::ParseJson(text, file), file).Read(before);
    const MemberSpan span = FindTopLevelMember(text, "simulationAggregate");
    if (span.close == std::string::npos) throw std::runtime_error(file + ": not a JSON object");
    std::string out;
    if (span.begin != std::string::npos) {
        // Replace the value, keeping what stood between it and the next member.
        size_t end = span.end;
        while (end > span.begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
        out = text.substr(0, span.begin) + AggregateText(rows) + text.substr(end);
    } else {
        size_t last = span.close;
        while (last > 0 && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
        const bool empty = last > 0 && text[last - 1] == '{';
        out = text.substr(0, last) + (empty ? "\n" : ",\n") +
              "  \"simulationAggregate\": " + AggregateText(rows) + "\n" + text.substr(span.close);
    }
    // What was written must read back as the same level with the new results.
    Level after;
    engine::JsonReader(engine::ParseJson(out, file), file).Read(after);
    before.simulationAggregate = rows;
    if (!(after == before))
        throw std::runtime_error(file + ": the results could not be stored without changing the level");
    return out;
}

void WriteAggregate(const std::filesystem::path& levelFile, const LevelStats& stats) {
    std::ifstream in(levelFile);
    if (!in) throw std::runtime_error(levelFile.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    const std::string out = WithAggregate(text.str(), levelFile.string(), {stats.Aggregate()});
    const std::filesystem::path tmp = levelFile.string() + ".tmp";
    {
        std::ofstream file(tmp, std::ios::trunc);
        file << out;
        if (!file.flush()) throw std::runtime_error(tmp.string() + ": cannot be written");
    }
    std::filesystem::rename(tmp, levelFile);
}

}  // namespace tapfall::tools
