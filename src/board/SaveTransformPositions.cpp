/*
 * Awake records the children's local positions, and OnEnable writes them back by child index.
 */
#include "board/SaveTransformPositions.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace tapfall {

void SaveTransformPositions::Awake() {
    childTransforms.clear();
    for (auto* child : transform().children()) childTransforms.push_back(child->localPosition());
}

void SaveTransformPositions::OnEnable() {
    const auto& children = transform().children();
    // Children beyond the saved count stay where they are.
    for (size_t i = 0; i < children.size() && i < childTransforms.size(); ++i)
        children[i]->SetLocalPosition(childTransforms[i]);
}

}  // namespace tapfall
