/*
 * Refreshes the layout of an element and its parent rectangles, then reads its position.
 */
#include "level/UiPosition.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace tapfall {

engine::Vec3 UiWorldPosition(engine::GameObject& element) {
    std::vector<engine::RectTransform*> chain;
    for (auto* rt = element.GetComponent<engine::RectTransform>(); rt; rt = rt->ParentRect()) chain.push_back(rt);
    // The chain was gathered from the element upwards, so walking it backwards lays out each
    // parent before its child.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ApplyLayout();
    const engine::Vec3 p = element.transform().position();
    return {p.x, p.y, 0};
}

}  // namespace tapfall
