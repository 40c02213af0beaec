/*
 * Keeps the level state in plain fields and records what the board reports, acting on it only
 * through optional callbacks. The bonus table is read once, at construction, and keeps its default
 * when the resource is absent.
 */
#include "board/DefaultLevelContext.h"

#include <algorithm>

#include "board/Item.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace tapfall {

DefaultLevelContext::DefaultLevelContext(engine::Engine& engine) {
    auto& res = engine.resources();
    if (res.Exists(BonusMatchesSettings::kPath))
        if (auto table = res.TryLoad<BonusMatchesSettings>(BonusMatchesSettings::kPath)) bonusTable = *table;
}

void DefaultLevelContext::AddMatches() {
    // The board scan has already ruled out groups that share an item with a recorded one.
    groups.push_back(Matches{matched});
}

void DefaultLevelContext::DestroySpriteEvent(engine::SpriteRef image, engine::Vec2 position, Item* item) {
    spriteReports.push_back({std::move(image), position, item});
    // The callback gets the stored entry, so the report is already in the list when it runs.
    if (onDestroySprite) onDestroySprite(spriteReports.back());
}

// No value means that no target shows this picture, which differs from false, a target still open.
std::optional<bool> DefaultLevelContext::IsTargetDone(const engine::SpriteRef& image) const {
    for (auto& t : targetEntries)
        if (std::find(t.sprites.begin(), t.sprites.end(), image) != t.sprites.end()) return t.done;
    return std::nullopt;
}

void DefaultLevelContext::ActivateItem(Item& item) {
    ++taps;
    if (onActivate) onActivate(item);
}

}  // namespace tapfall
