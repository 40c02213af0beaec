// The per-frame group scan (Field::CheckMatches(2)) beside the least work any scan of the same board
// must do: a plain flood-fill labelling of the same cell table (FloodFill). Boards of 9 x 9 and 12 x 12
// with 3, 5 and 1 colours; the scan should stay within 3x of the floor.
//
//   bench_CheckMatchesBench --benchmark_format=json   then compare BM_CheckMatches/s/c with BM_FloodFill/s/c
//
// BM_FloodFillColours labels a plain grid of colour numbers, for reference: the cost of the items' handles.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "board/BoardComponents.h"
#include "board/DefaultLevelContext.h"
#include "board/Field.h"
#include "board/ILevelContext.h"
#include "board/Item.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/ObjectTemplate.h"
#include "platform/headless/HeadlessHost.h"

using namespace tapfall;
using namespace tapfall::engine;

namespace {

// The game's block without its art: the item, its colour component and the hint that listens to it.
constexpr const char* kBlock = R"({
  "name": "Item", "tag": "Item",
  "components": [ { "type": "SortingGroup", "sortingLayer": "Items" },
                  { "type": "Item", "canBePooled": true, "matchable": true, "simpleItem": true } ],
  "children": [ { "name": "Sprite",
                  "components": [ { "type": "SpriteRenderer", "sortingLayer": "Items" },
                                  { "type": "ColorComponent", "RandomColorOnAwake": false } ],
                  "children": [ { "name": "Hint",
                                  "components": [ { "type": "SpriteRenderer", "sortingLayer": "Items", "order": 1 },
                                                  { "type": "Icon", "sprites": [[], [], [], []] } ] } ] } ]
})";

// A board of random colours, every cell a resting block, the game's bonus table.
struct Board {
    HeadlessHost host{{.openPreferences = false}};
    Field* field = nullptr;

    Board(int side, int colours) {
        Engine& e = host.engine();
        RegisterBoardComponents(e.registry());
        auto& ctx = ILevelContext::Default(e);
        ctx.colors = colours;
        ctx.bonusTable.BonusMatches = {{1, 4, 0, {}}, {5, 6, 1, {}}, {7, 8, 2, {}}, {9, 999, 3, {}}};
        field = &e.CreateGameObject("Field").AddComponent<Field>();
        field->size = {side, side};
        const size_t n = size_t(side * side);
        field->items.assign(n, nullptr);
        field->overlapItems.assign(n, nullptr);
        field->squares.assign(n, nullptr);
        ObjectTemplate block("bench/Block", ParseJson(kBlock, "bench block"));
        std::mt19937 rng(uint32_t(side * 31 + colours));
        std::uniform_int_distribution<int> colour(0, colours - 1);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                Item* item = block.Instantiate(e).GetComponent<Item>();
                item->pos = {x, y};
                item->index = x + side * y;
                item->SetColor(colour(rng));
                field->FillItemsArray(item, x, y, {1, 1}, false);
            }
        field->CheckMatches(2);  // hints as they stand from frame to frame
    }
};

// Labels every resting matchable block with the number of its same-colour region, reading the same
// cell table and colours as the scan; returns the number of regions.
int FloodFill(const Field& f, std::vector<int>& label, std::vector<int>& stack) {
    const int w = f.size.x, h = f.size.y;
    std::fill(label.begin(), label.end(), 0);
    int regions = 0;
    for (int i = 0; i < w * h; ++i) {
        Item* start = f.items[size_t(i)].Get();
        if (!start || !start->matchable || start->falling || label[size_t(i)]) continue;
        const int c = start->Color();
        label[size_t(i)] = ++regions;
        stack.assign(1, i);
        while (!stack.empty()) {
            const int j = stack.back();
            stack.pop_back();
            const int x = j % w, y = j / w;
            const int next[4] = {x > 0 ? j - 1 : -1, x + 1 < w ? j + 1 : -1, y > 0 ? j - w : -1, y + 1 < h ? j + w : -1};
            for (int k : next) {
                if (k < 0 || label[size_t(k)]) continue;
                Item* m = f.items[size_t(k)].Get();
                if (!m || !m->matchable || m->falling || m->Color() != c) continue;
                label[size_t(k)] = regions;
                stack.push_back(k);
            }
        }
    }
    return regions;
}

int FloodFillColours(const std::vector<int>& colours, int w, int h, std::vector<int>& label, std::vector<int>& stack) {
    std::fill(label.begin(), label.end(), 0);
    int regions = 0;
    for (int i = 0; i < w * h; ++i) {
        if (label[size_t(i)]) continue;
        const int c = colours[size_t(i)];
        label[size_t(i)] = ++regions;
        stack.assign(1, i);
        while (!stack.empty()) {
            const int j = stack.back();
            stack.pop_back();
            const int x = j % w, y = j / w;
            const int next[4] = {x > 0 ? j - 1 : -1, x + 1 < w ? j + 1 : -1, y > 0 ? j - w : -1, y + 1 < h ? j + w : -1};
            for (int k : next) {
                if (k < 0 || label[size_t(k)] || colours[size_t(k)] != c) continue;
                label[size_t(k)] = regions;
                stack.push_back(k);
            }
        }
    }
    return regions;
}

void BM_CheckMatches(benchmark::State& state) {
    Board board(int(state.range(0)), int(state.range(1)));
    auto& groups = ILevelContext::Default(board.host.engine()).matches();
    for (auto _ : state) {
        board.field->CheckMatches(2);
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["groups"] = double(groups.size());
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

void BM_FloodFill(benchmark::State& state) {
    Board board(int(state.range(0)), int(state.range(1)));
    std::vector<int> label(board.field->items.size()), stack;
    stack.reserve(label.size());
    int regions = 0;
    for (auto _ : state) {
        regions = FloodFill(*board.field, label, stack);
        benchmark::DoNotOptimize(regions);
    }
    state.counters["regions"] = double(regions);
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

void BM_FloodFillColours(benchmark::State& state) {
    Board board(int(state.range(0)), int(state.range(1)));
    std::vector<int> colours;
    for (auto& i : board.field->items) colours.push_back(i->Color());
    std::vector<int> label(colours.size()), stack;
    stack.reserve(label.size());
    const int side = int(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(FloodFillColours(colours, side, side, label, stack));
    state.SetItemsProcessed(state.iterations() * side * side);
}

void Boards(benchmark::internal::Benchmark* b) {
    for (int side : {9, 12})
        for (int colours : {3, 5, 1}) b->Args({side, colours});
}

BENCHMARK(BM_CheckMatches)->Apply(Boards)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloodFill)->Apply(Boards)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloodFillColours)->Apply(Boards)->Unit(benchmark::kMicrosecond);

}  // namespace
