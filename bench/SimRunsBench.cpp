// The balancing simulator's throughput: whole runs (scene set-up, play to the end, tear-down) of a few
// levels per second, on one worker and spread over 1 to 15 workers. Counters:
//   runs_per_s        runs finished per wall-clock second
//   runs_per_s_worker the same per worker (what one core gives)
//   efficiency        runs_per_s over (workers x the one-worker rate measured first in this process)
//   cpu_ms_per_run    processor time of the whole process per run: the work itself, apart from waiting
//                     for cores on a busy machine (the efficiency's usual thief)
//   cpu_efficiency    the one-worker cpu_ms_per_run over this one: below 1 when workers slow each other
//                     down (locks, shared caches, memory bandwidth), whatever else runs on the machine
//   frames_per_run    game frames of 1/60 s a run takes, for the cost of one frame
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

#include <time.h>

#include "sim/Simulator.h"

using namespace tapfall::tools;

namespace {

// The same batch for every worker count (4 levels x 120 runs), so the rates compare like with like; 15
// workers get 32 runs each, enough that the last runs finishing alone do not weigh on the rate.
SimOptions Batch(int workers) {
    SimOptions o;
    o.firstLevel = 1;
    o.lastLevel = 4;  // two easy levels and two with more obstacles and colours
    o.runs = 120;
    o.seed = 11;
    o.workers = workers;
    o.resourceRoots = {TAPFALL_SOURCE_RESOURCES, TAPFALL_BUILD_RESOURCES};
    return o;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double& SingleWorkerRate() {
    static double rate = 0;  // runs/s of the one-worker case, the base of the efficiency
    return rate;
}

double& SingleWorkerCpu() {
    static double cpu = 0;  // processor seconds per run of the one-worker case
    return cpu;
}

void BM_SimRuns(benchmark::State& state) {
    const int workers = int(state.range(0));
    const SimOptions o = Batch(workers);
    const int batch = (o.lastLevel - o.firstLevel + 1) * o.runs;
    double wall = 0, cpu = 0, gameSeconds = 0;
    int64_t runs = 0;
    // One untimed batch first, so the first case measured does not also pay for the process warming
    // up (code and data paged in, allocator arenas grown), which would flatter every later case.
    static const bool warmed = [] {
        benchmark::DoNotOptimize(Simulate(Batch(int(std::max(1u, std::thread::hardware_concurrency()))), {}).data());
        return true;
    }();
    benchmark::DoNotOptimize(warmed);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ProcessCpuSeconds();
        const auto stats = Simulate(o, {});
        cpu += ProcessCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        for (const LevelStats& l : stats) gameSeconds += l.gameSecondsPerRun * l.runs;
        runs += batch;
        benchmark::DoNotOptimize(stats.data());
    }
    const double rate = double(runs) / wall;
    const double cpuPerRun = cpu / double(runs);
    if (workers == 1) {
        SingleWorkerRate() = rate;
        SingleWorkerCpu() = cpuPerRun;
    }
    state.counters["runs_per_s"] = rate;
    state.counters["runs_per_s_worker"] = rate / workers;
    if (SingleWorkerRate() > 0) state.counters["efficiency"] = rate / (workers * SingleWorkerRate());
    state.counters["cpu_ms_per_run"] = 1000.0 * cpuPerRun;
    if (SingleWorkerCpu() > 0) state.counters["cpu_efficiency"] = SingleWorkerCpu() / cpuPerRun;
    state.counters["frames_per_run"] = std::round(gameSeconds * 60.0 / double(runs));
    state.SetItemsProcessed(runs);
}
BENCHMARK(BM_SimRuns)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
