#pragma once
// Switches panels by whether the lives are full: raises one of its two events each time it is enabled.
#include "engine/Component.h"
#include "engine/Event.h"

namespace tapfall {

class LifePanelActivator : public engine::Component {
  public:
    engine::Event<> IsLifeFull;
    engine::Event<> IsLifeNonFull;

    LifePanelActivator() = default;
    // A copy has no listeners of its own yet.
    LifePanelActivator(const LifePanelActivator& o) : Component(o) {}

    void OnEnable() override;
};

}  // namespace tapfall
