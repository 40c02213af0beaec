// Cost of one physics step with a board of still boxes and a few moving trigger heads (rockets).
#include <benchmark/benchmark.h>

#include "engine/BoxCollider2D.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "platform/headless/HeadlessHost.h"

using namespace tapfall::engine;

namespace {
void BM_TriggerStep(benchmark::State& state) {
    HeadlessHost host({.openPreferences = false});
    Engine& e = host.engine();
    // Finds the smallest square that holds the cells: 300 gives 18, since 17 x 17 is only 289, and
    // the last row stays partly filled.
    int side = 1;
    while (side * side < state.range(0)) ++side;
    for (int i = 0; i < state.range(0); ++i) {
        auto& go = e.CreateGameObject("cell");
        go.transform().SetPosition({float(i % side), float(i / side), 0});
        // Boxes of 0.9 on a grid of 1 leave gaps of 0.1, so resting cells do not touch.
        go.AddComponent<BoxCollider2D>().size = {0.9f, 0.9f};
    }
    std::vector<Transform*> heads;
    for (int i = 0; i < 4; ++i) {
        auto& go = e.CreateGameObject("head");
        // Spreads the heads over the rows, left of the first column: with side 10 they take rows
        // 0, 2, 5 and 7.
        go.transform().SetPosition({-1, float(i * side / 4), 0});
        auto& box = go.AddComponent<BoxCollider2D>();
        box.isTrigger = true;
        box.size = {0.5f, 0.5f};
        heads.push_back(&go.transform());
    }
    Physics2D& physics = e.System<Physics2D>();
    float x = -1;
    for (auto _ : state) {
        // Quarter-cell moves make the heads enter and leave boxes, starting over once past the
        // right edge.
        x = x > float(side) ? -1.f : x + 0.25f;
        for (auto* h : heads) h->SetPosition({x, h->position().y, 0});
        physics.FixedStep();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriggerStep)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace
