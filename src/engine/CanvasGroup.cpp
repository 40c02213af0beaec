/*
 * Folds the enabled groups on an object and its ancestors into one alpha and two flags.
 */
#include "engine/CanvasGroup.h"

#include <vector>

#include "engine/GameObject.h"

namespace tapfall::engine {

CanvasGroup::Effect CanvasGroup::Apply(Effect above) const {
    Effect e = ignoreParentGroups ? Effect{} : above;
    e.alpha *= mathf::Clamp01(alpha);
    e.interactable = e.interactable && interactable;
    e.blocksRaycasts = e.blocksRaycasts && blocksRaycasts;
    return e;
}

CanvasGroup::Effect CanvasGroup::Combined(const GameObject& go) {
    std::vector<const CanvasGroup*> chain;  // nearest first
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        for (auto* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled()) chain.push_back(g);
    }
    // A group ignoring its parents cuts the chain there.
    size_t end = chain.size();
    // With a chain of A, B, C and B ignoring its parents, end becomes 2: B still counts, C is
    // dropped.
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i]->ignoreParentGroups) {
            end = i + 1;
            break;
        }
    Effect e;
    // Runs farthest to nearest, since Apply expects the effect from above; an empty chain leaves
    // alpha 1 and both flags true.
    for (size_t i = end; i-- > 0;) e = chain[i]->Apply(e);
    return e;
}

}  // namespace tapfall::engine
