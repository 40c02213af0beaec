// Cost of one engine frame with many objects, each with an Update and a running sequence.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "platform/headless/HeadlessHost.h"

using namespace tapfall::engine;

namespace {
// Turns its object from deltaTime, so every frame pays for one virtual Update and one transform
// write per object.
struct Spinner : Component {
    float angle = 0;
    void Update() override {
        angle += float(GetEngine().time().deltaTime) * 90.f;
        transform().SetLocalRotation(angle);
    }
};

// Never returns, so the sequence stays alive for the whole measurement. The Ref is tested after
// each wait because the object may have gone in the meantime.
Task Bob(Ref<GameObject> self) {
    for (;;) {
        co_await Wait(0.05);
        if (self) self->transform().Translate({0, 0.01f, 0});
    }
}

void BM_Frame(benchmark::State& state) {
    HeadlessHost host({.openPreferences = false});
    Engine& e = host.engine();
    for (int i = 0; i < state.range(0); ++i) {
        auto& go = e.CreateGameObject("o" + std::to_string(i));
        auto& s = go.AddComponent<Spinner>();
        // With StepFrame as the timed call, set-up stays outside the measurement.
        s.StartSequence(Bob(&go));
    }
    for (auto _ : state) host.StepFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Frame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
}  // namespace
