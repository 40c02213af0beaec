/*
 * Awake saves the template's hits, OnEnable restores them, and ChangeLayer redraws the objects
 * from the new count.
 */
#include "items/LayeredBlock.h"

#include <algorithm>

#include "board/ColorComponent.h"
#include "engine/Engine.h"

namespace tapfall {

void LayeredBlock::Awake() {
    templateLayer_ = currentLayer;
}

void LayeredBlock::OnEnable() {
    // A reused obstacle must not keep the hits it was left with last time.
    currentLayer = templateLayer_;
    // Adds no hits; it only redraws the objects.
    ChangeLayer(0);
}

void LayeredBlock::ChangeLayer(int n, std::function<void()> callback) {
    currentLayer += n;
    for (auto& o : objects)
        if (o) o->SetActive(false);
    // With 3 objects, currentLayer 3 shows 2, anything from 4 up shows 3, and 0 gives -1, so none.
    const int shown = std::clamp(currentLayer, 0, int(objects.size()) + 1) - 1;
    for (int i = 0; i < shown; ++i)
        if (auto& o = objects[size_t(i)]) o->SetActive(true);
    if (callback && currentLayer == 0) callback();
}

void LayeredBlock::SetColor(int color) {
    for (auto* c : gameObject().GetComponentsInChildren<ColorComponent>(true)) c->SetColor(color);
}

}  // namespace tapfall
