#pragma once
// Starts the sound source of its object a fixed time after each activation.
#include "engine/Component.h"

namespace tapfall {

class PlayDelaySound : public engine::Component {
public:
    float delay = 0;
    template <class V>
    static void Describe(V& v) { v("delay", &PlayDelaySound::delay); }
    void OnEnable() override;
};

}  // namespace tapfall
