#include "items/PinwheelBlade.h"

#include <algorithm>

#include "board/ColorComponent.h"
#include "engine/GameObject.h"

namespace tapfall {

void PinwheelBlade::Awake() {
    auto* colour = GetComponent<ColorComponent>();
    if (!colour) return;
    engine::Ref<PinwheelBlade> self(this);
    colorChanged_ = colour->OnColorChanged.Subscribe([self](int c) {
        if (self) self->ShowColor(c);
    });
    ShowColor(colour->color);
}

void PinwheelBlade::ShowColor(int color) {
    // Counter-clockwise positive: colour c's blade turned by (c - slot) x 60 points at the slot.
    const int c = std::clamp(color, 0, 5);
    transform().SetLocalRotation(float((c - slot) * 60));
}

}  // namespace tapfall
