// Falling and refill on the board side: the slow refill loop, the compaction pass and the per-frame
// step of the loaded level.
#include <algorithm>

#include "board/Field.h"
#include "board/ILevelContext.h"
#include "board/Item.h"
#include "board/Square.h"
#include "core/GameSettings.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

namespace tapfall {

using engine::Ref;

void Field::Update() {
    auto& ctx = ILevelContext::Of(GetEngine());
    if (!ctx.levelLoaded()) return;
    CheckMatches(2);
    ctx.CheckMovesAndTargets();
}

engine::Task Field::RareUpdate() {
    for (;;) {
        co_await engine::Wait(0.1);
        auto& ctx = ILevelContext::Of(GetEngine());
        if (ctx.bonusAppearAnimate()) co_await engine::WaitWhile([this] {
            return ILevelContext::Of(GetEngine()).bonusAppearAnimate();
        });
        // A board laid out without a level being played (tool scenes, the gallery) stays as laid out.
        if (ILevelContext::Of(GetEngine()).levelLoaded()) FallAndGenerateItems();
    }
}

std::vector<Ref<Item>> Field::FallAndGenerateItems() {
    PrepareFallItems();
    return GenItems(true);
}

void Field::PrepareFallItems() {
    if (items.empty()) return;
    auto& random = GetEngine().random();
    const float base = ILevelContext::Of(GetEngine()).speed();
    speedColumns.resize(size_t(size.x), 0.f);
    for (auto& s : speedColumns) s = random.Range(base, base + 5.f);

    for (int x = 0; x < size.x; ++x) {
        for (int y = size.y - 1; y >= 0; --y) {
            // A passing vertical rocket owns the column until it has gone.
            if (x < int(blockColumn.size()) && blockColumn[size_t(x)] && blockColumn[size_t(x)]->activeInHierarchy())
                break;
            Item* item = items[size_t(Cell(x, y))].Get();
            if (!item || item->pos != engine::Vec2Int{x, y}) continue;
            if (item->fixedPosition || item->IsOverlapFixed(*this)) continue;
            // What lies above a falling item waits for the next pass.
            if (item->falling) break;
            // Resting on the floor or on an item under its right-hand cell: nothing below can take it.
            const int below = y + item->size.y;
            const int right = std::min(x + item->size.x, size.x) - 1;
            if (below >= size.y || items[size_t(Cell(right, below))].Get()) continue;
            item->CheckBelow(x, y);
        }
    }
}

bool Field::IsBottom(engine::Vec2Int p, engine::Vec2Int itemSize) const {
    Square* s = GetSquare(engine::Vec2Int{p.x + itemSize.x - 1, p.y + itemSize.y - 1});
    return s && s->bottom;
}

const engine::AnimationCurve& Field::FallingCurve() {
    if (!fallingCurve_) {
        std::vector<CurveKey> keys = GameSettings{}.fallingCurve;
        auto& res = GetEngine().resources();
        if (res.Exists(GameSettings::kPath))
            if (auto settings = res.TryLoad<GameSettings>(GameSettings::kPath)) keys = settings->fallingCurve;
        std::vector<engine::AnimationCurve::Key> curve;
        curve.reserve(keys.size());
        for (const CurveKey& k : keys) curve.push_back({k.time, k.value, k.inTangent, k.outTangent});
        fallingCurve_ = engine::AnimationCurve(std::move(curve));
    }
    return *fallingCurve_;
}

}  // namespace tapfall
