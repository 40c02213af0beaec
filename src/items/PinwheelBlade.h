#pragma once
// One blade of the pinwheel's picture. The blade sprites of the six colours are each drawn at their own
// place around the hub (colour k points k x 60 degrees clockwise from up); this turns the blade's
// object so that whatever colour its ColorComponent shows stands at the blade's slot.
#include "engine/Component.h"
#include "engine/Event.h"

namespace tapfall {

class PinwheelBlade : public engine::Component {
public:
    int slot = 0;  // 0..5: points slot x 60 degrees clockwise from up

    template <class V>
    static void Describe(V& v) {
        v("slot", &PinwheelBlade::slot);
    }

    PinwheelBlade() = default;
    PinwheelBlade(const PinwheelBlade& o) : Component(o), slot(o.slot) {}

    // The turn that brings the blade of a colour to the slot.
    void ShowColor(int color);

    void Awake() override;

private:
    engine::ScopedConnection colorChanged_;
};

}  // namespace tapfall
