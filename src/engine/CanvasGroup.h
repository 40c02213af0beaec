#pragma once
// Fades and locks a whole interface subtree: alpha multiplies into every graphic below (and nested
// groups multiply down); interactable false makes every button, toggle and slider below ignore the
// pointer; blocksRaycasts false lets the pointer pass through every graphic below. A group with
// ignoreParentGroups starts the product over.
#include "engine/Component.h"

namespace tapfall::engine {

class GameObject;

class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    template <class V>
    static void Describe(V& v) {
        v("alpha", &CanvasGroup::alpha);
        v("interactable", &CanvasGroup::interactable);
        v("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        v("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }

    // The combined effect of the enabled groups at and above an object.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect Combined(const GameObject& go);
    // Folds this group into the effect of the groups above it.
    Effect Apply(Effect above) const;
};

}  // namespace tapfall::engine
