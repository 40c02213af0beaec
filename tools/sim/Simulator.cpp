#include "sim/Simulator.h"

#include <algorithm>
#include <atomic>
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
#include "game/GameSetup.h"
#include "level/ILevelPopups.h"
#include "level/ILevelProfile.h"
#include "level/LevelManager.h"
#include "level/LevelScene.h"
#include "platform/headless/HeadlessHost.h"

namespace tapfall::tools {

namespace {

// Stands in for the popups and the profile as a player would: remembers what was shown, answers on
// the next frame, and keeps the level's result.
class SimPlayer : public engine::Component, public ILevelPopups, public ILevelProfile {
public:
    std::vector<std::string> shown;
    std::map<std::string, std::vector<std::function<void()>>> onHidden;
    bool stored = false;
    int stars = 0, score = 0;
    std::vector<BoostType> boosts, boostsGame;
    int restarted = 0, current = 1;

    void Awake() override {
        ILevelPopups::Register(*this, *this);
        ILevelProfile::Register(*this, *this);
    }
    void OnDestroy() override {
        ILevelPopups::Unregister(*this);
        ILevelProfile::Unregister(*this);
    }
    void Show(const std::string& slot) override { shown.push_back(slot); }
    void OnHidden(const std::string& slot, std::function<void()> fn) override {
        onHidden[slot].push_back(std::move(fn));
    }
    void Hide(const std::string& slot) {
        auto fns = std::move(onHidden[slot]);
        onHidden.erase(slot);
        for (auto& f : fns) f();
    }
    bool WasShown(const std::string& slot) const { return std::find(shown.begin(), shown.end(), slot) != shown.end(); }

    bool CheckLife() override { return true; }
    int restartedLevel() const override { return restarted; }
    void SetRestartedLevel(int level) override { restarted = level; }
    std::vector<BoostType>& boostTypes() override { return boosts; }
    std::vector<BoostType>& boostTypesGame() override { return boostsGame; }
    void SetWin(bool) override {}
    int CurrentLevel() override { return current; }
    void SetCurrentLevel(int level) override { current = level; }
    void StoreLevelResult(int, int s, int sc) override {
        stored = true;
        stars = s;
        score = sc;
    }
};

// Extra moves a taken continue gives.
constexpr int kContinueMoves = 5;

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

RunResult PlayRun(const SimOptions& options, int level, uint64_t seed) {
    engine::HeadlessHost host({.seed = seed, .resourceRoots = options.resourceRoots});
    engine::Engine& e = host.engine();
    e.log().SetPrintLevel(engine::LogLevel::Error);
    SetUpGame(e);
    engine::GameObject& services = e.CreateGameObject("SimPlayer");
    e.DontDestroyOnLoad(services);
    SimPlayer& player = services.AddComponent<SimPlayer>();
    // One run is one attempt: the automatic player never restarts; this loop answers for the popups.
    AIRestart::Of(e).restartLevel = nullptr;
    e.prefs().SetInt(LevelManager::kOpenLevelTest, level);
    e.LoadSceneNow(kLevelSceneName);
    host.StepFrame();

    RunResult r;
    LevelManager* m = LevelManager::Instance(e);
    if (!m || !m->levelLoaded()) throw std::runtime_error(fmt::format("level {} did not load", level));
    bool aiOn = false, preWinAnswered = false;
    GameState last = m->gameState();
    const double start = e.time().unscaledTime;
    while (!player.stored) {
        if (e.time().unscaledTime - start > options.maxRunSeconds) {
            r.timedOut = true;
            break;
        }
        m = LevelManager::Instance(e);
        if (!m) break;
        const GameState s = m->gameState();
        if (s != last && s == GameState::Regen) ++r.reshuffles;
        last = s;
        if (player.onHidden.count("play2")) player.Hide("play2");
        if (s == GameState::Playing && !aiOn) {
            if (Field* f = Field::Instance(e)) f->SetAI(true);
            aiOn = true;
        }
        if (s == GameState::Prefailed) {
            if (options.takeContinues) {
                ++r.continues;
                if (m->moves) m->moves->IncrementValue(kContinueMoves);
                m->SetGameState(GameState::Playing);
            } else {
                m->SetGameState(GameState::GameOver);
            }
        } else if (s == GameState::GameOver) {
            break;
        } else if (s == GameState::PreWin && !preWinAnswered && player.WasShown("preComplete")) {
            preWinAnswered = true;
            r.movesLeft = m->moves ? m->moves->GetValue() : 0;
            m->SetGameState(GameState::PreWinAnimation);
        }
        host.StepFrame();
    }
    r.gameSeconds = e.time().unscaledTime - start;
    if (player.stored) {
        r.win = true;
        r.stars = player.stars;
        r.score = player.score;
    }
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

LevelStats Summarise(int level, int colors, int moves, const std::vector<RunResult>& runs, double wallSeconds) {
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

std::vector<LevelStats> Simulate(const SimOptions& options, const std::function<void(const std::string&)>& progress) {
    std::vector<LevelStats> out;
    const int workers = std::max(1, options.workers);
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        int colors = 0, moves = 0;
        {
            engine::HeadlessHost probe({.resourceRoots = options.resourceRoots, .openPreferences = false});
            auto lvl = Level::Load(probe.engine().resources(), level);
            colors = lvl->colors;
            moves = lvl->moves;
        }
        std::vector<RunResult> results(size_t(options.runs));
        std::atomic<int> next{0};
        std::mutex errorMutex;
        std::string error;
        const auto t0 = std::chrono::steady_clock::now();
        auto work = [&] {
            for (int i = next++; i < options.runs; i = next++) {
                try {
                    results[size_t(i)] = PlayRun(options, level, RunSeed(options.seed, level, i));
                } catch (const std::exception& ex) {
                    std::lock_guard lock(errorMutex);
                    if (error.empty()) error = ex.what();
                }
            }
        };
        std::vector<std::thread> threads;
        for (int w = 1; w < workers; ++w) threads.emplace_back(work);
        work();
        for (auto& t : threads) t.join();
        if (!error.empty()) throw std::runtime_error(fmt::format("level {}: {}", level, error));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        out.push_back(Summarise(level, colors, moves, results, wall * workers));
        const LevelStats& s = out.back();
        if (progress)
            progress(fmt::format("level {} ({}/{}): {} runs, win {:.0f} %, {:.1f} s", level, level - options.firstLevel + 1,
                                 options.lastLevel - options.firstLevel + 1, s.runs, s.WinChance() * 100, wall));
    }
    return out;
}

std::string ToTsv(const std::vector<LevelStats>& stats) {
    std::string s =
        "level\tcolors\tmoves\truns\twins\twinChance\tstars0\tstars1\tstars2\tstars3\tmeanMovesLeft\tbest5MovesLeft\t"
        "meanScore\treshufflesPerRun\tgameSecondsPerRun\twallSecondsPerRun\ttimedOut\n";
    for (const LevelStats& l : stats)
        s += fmt::format("{}\t{}\t{}\t{}\t{}\t{:.4f}\t{}\t{}\t{}\t{}\t{:.2f}\t{:.2f}\t{:.1f}\t{:.3f}\t{:.2f}\t{:.3f}\t{}\n",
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
    // The plot: win chance (0-100 %) per level, a polyline with a dot per level.
    const double w = 800, h = 300, pad = 40;
    const size_t n = stats.size();
    auto X = [&](size_t i) { return pad + (n > 1 ? double(i) * (w - 2 * pad) / double(n - 1) : (w - 2 * pad) / 2); };
    auto Y = [&](double c) { return h - pad - c * (h - 2 * pad); };
    std::string svg = fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\">\n", w, h);
    for (int p = 0; p <= 100; p += 25)
        svg += fmt::format("<line x1=\"{}\" y1=\"{:.1f}\" x2=\"{}\" y2=\"{:.1f}\" stroke=\"#ddd\"/><text x=\"4\" y=\"{:.1f}\" "
                           "font-size=\"11\">{} %</text>\n",
                           pad, Y(p / 100.0), w - pad, Y(p / 100.0), Y(p / 100.0) + 4, p);
    std::string points;
    for (size_t i = 0; i < n; ++i) points += fmt::format("{:.1f},{:.1f} ", X(i), Y(stats[i].WinChance()));
    svg += fmt::format("<polyline fill=\"none\" stroke=\"#2a7ae2\" stroke-width=\"2\" points=\"{}\"/>\n", points);
    for (size_t i = 0; i < n; ++i)
        svg += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3\" fill=\"#2a7ae2\"><title>level {}: {:.0f} %</title>"
                           "</circle><text x=\"{:.1f}\" y=\"{}\" font-size=\"10\" text-anchor=\"middle\">{}</text>\n",
                           X(i), Y(stats[i].WinChance()), stats[i].level, stats[i].WinChance() * 100, X(i), h - pad + 14,
                           stats[i].level);
    svg += "</svg>\n";
    std::string html = fmt::format(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tapfall simulation</title></head><body>\n"
        "<h1>Tapfall simulation</h1>\n<p>Levels {}-{}, {} runs each, seed {}{}.</p>\n<h2>Win chance per level</h2>\n",
        options.firstLevel, options.lastLevel, options.runs, options.seed,
        options.takeContinues ? ", continues taken" : ", continues declined");
    html += svg;
    html += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr><th>level</th><th>moves</th><th>runs</th>"
            "<th>win %</th><th>0/1/2/3 stars</th><th>moves left (mean)</th><th>moves left (best 5 %)</th>"
            "<th>reshuffles/run</th><th>game s/run</th></tr>\n";
    for (const LevelStats& l : stats)
        html += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{:.1f}</td><td>{}/{}/{}/{}</td><td>{:.2f}</td>"
                            "<td>{:.2f}</td><td>{:.2f}</td><td>{:.1f}</td></tr>\n",
                            l.level, l.moves, l.runs, l.WinChance() * 100, l.starsCount[0], l.starsCount[1],
                            l.starsCount[2], l.starsCount[3], l.meanMovesLeft, l.best5MovesLeft, l.reshufflesPerRun,
                            l.gameSecondsPerRun);
    return html + "</table>\n</body></html>\n";
}

void WriteAggregate(const std::filesystem::path& levelFile, const LevelStats& stats) {
    std::ifstream in(levelFile);
    if (!in) throw std::runtime_error(levelFile.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    Level lvl;
    engine::Json j = engine::ParseJson(text.str(), levelFile.string());
    engine::JsonReader(j, levelFile.string()).Read(lvl);
    lvl.simulationAggregate = {stats.Aggregate()};
    const std::filesystem::path tmp = levelFile.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << WriteJson(lvl).dump(2) << "\n";
        if (!out.flush()) throw std::runtime_error(tmp.string() + ": cannot be written");
    }
    std::filesystem::rename(tmp, levelFile);
}

}  // namespace tapfall::tools
