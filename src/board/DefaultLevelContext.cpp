#include "board/DefaultLevelContext.h"

#include "engine/Engine.h"
#include "engine/Resources.h"

namespace tapfall {

DefaultLevelContext::DefaultLevelContext(engine::Engine& engine) {
    auto& res = engine.resources();
    if (res.Exists(BonusMatchesSettings::kPath))
        if (auto table = res.TryLoad<BonusMatchesSettings>(BonusMatchesSettings::kPath)) bonusTable = *table;
}

void DefaultLevelContext::AddMatches() {
    for (auto& g : groups)
        for (auto& i : matched)
            if (g.Contains(i.Get())) return;
    groups.push_back(Matches{matched});
}

void DefaultLevelContext::ActivateItem(Item& item) {
    ++taps;
    if (onActivate) onActivate(item);
}

}  // namespace tapfall
