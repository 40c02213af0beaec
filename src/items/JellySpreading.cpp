/*
 * Decides after each move whether a jelly grows, from two flags that a move's start clears and a
 * jelly's destruction or spread sets. Every enabled jelly hears both move events, so the first one
 * told of the move's end acts for all of them.
 */
#include "items/JellySpreading.h"

#include <algorithm>

#include "board/Field.h"
#include "board/ILevelContext.h"
#include "board/ItemTypeChanger.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "items/JellyFlags.h"

namespace tapfall {

using engine::Ref;

void JellySpreading::OnEnable() {
    Item::OnEnable();
    // A jelly that went back to the pool while growing comes back at its full size.
    engine::DOKill(gameObject());
    // The kill comes first, since a growth tween still running would overwrite this scale.
    transform().SetLocalScale({1, 1, 1});
    auto& ctx = ILevelContext::Of(GetEngine());
    startMove_ = ctx.OnStartMove().Subscribe([this] { OnStartMove(); });
    afterMove_ = ctx.OnAfterMove().Subscribe([this] { OnAfterMove(); });
}

void JellySpreading::OnDisable() {
    // The handlers capture this, so a pooled jelly must drop them or it would go on answering
    // moves.
    startMove_.Disconnect();
    afterMove_.Disconnect();
}

void JellySpreading::OnStartMove() {
    auto& flags = JellyFlags::Of(GetEngine());
    flags.jellySpreaded = false;
    flags.jellyDestroyed = false;
}

void JellySpreading::DestroyItemStart(bool noScore, float /*delay*/, bool noEffect,
                                      std::string /*effectName*/, bool /*destroyAround*/) {
    // Set before the common start, so even a hit which that start ignores stops this move's
    // spread.
    JellyFlags::Of(GetEngine()).jellyDestroyed = true;
    Item::DestroyItemStart(noScore, 0, noEffect, "", false);
}

void JellySpreading::DestroyObstacle(Item& itemDestroyed) {
    Item::DestroyObstacle(itemDestroyed);
    // Any neighbouring destruction removes a jelly, whatever its flags (the start guard keeps it to once a
    // move).
    DestroyItemStart(false, 0, false, "", false);
}

void JellySpreading::OnAfterMove() {
    auto& flags = JellyFlags::Of(GetEngine());
    // With three jellies, the first sets jellySpreaded and the other two return here. The flag is
    // set before the search, so a search that finds nothing is not repeated either.
    if (flags.jellyDestroyed || flags.jellySpreaded) return;
    flags.jellySpreaded = true;
    Spread();
}

bool JellySpreading::Spread() {
    Field* field = Field::Instance(GetEngine());
    if (!field) return false;
    std::vector<Ref<Item>> jellies;
    for (auto& i : field->GetAllItems())
        if (dynamic_cast<JellySpreading*>(i.Get())) jellies.push_back(i);
    // Larger y is lower on the board: jellies at y 3, 7, 7 are tried as 7, 7, 3, equal ones in the
    // field's order.
    std::stable_sort(jellies.begin(), jellies.end(), [](auto& a, auto& b) { return a->pos.y > b->pos.y; });
    auto& random = GetEngine().random();
    for (auto& jelly : jellies) {
        if (!jelly) continue;
        std::vector<Ref<Item>> around;
        for (Item* n : field->GetItemsCross(*jelly)) {
            if (!n) continue;
            Item* over = n->overlapItem();
            // Only an active overlay protects the neighbour under it.
            if (over && over->gameObject().activeInHierarchy()) continue;
            around.emplace_back(n);
        }
        random.Shuffle(around);
        for (auto& n : around) {
            if (!n || !n->simpleItem) continue;
            auto* changer = n->GetComponent<ItemTypeChanger>();
            if (!changer) continue;
            // One block a move, also when the pool fails to give the jelly.
            if (Item* grown = changer->SetType(kTemplateName, false)) {
                grown->transform().SetLocalScale({0, 0, 0});
                engine::DOScale(grown->gameObject(), 1.f, kGrowSeconds);
            }
            return true;
        }
    }
    return false;
}

}  // namespace tapfall
