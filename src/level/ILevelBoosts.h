#pragma once
// The in-level boosts as the tap handling reaches them: an armed boost takes the tapped item instead
// of a move. The boost buttons implement it and register themselves.
#include "core/Enums.h"
#include "level/ServiceSlot.h"

namespace tapfall {

class Item;

class ILevelBoosts {
public:
    virtual ~ILevelBoosts() = default;

    // Applies the armed boost of that type to the tapped item.
    virtual void ProceedBoost(BoostType type, Item& item) = 0;

    static ILevelBoosts* Of(engine::Engine& engine) { return ServiceSlot<ILevelBoosts>::Of(engine); }
    static void Register(engine::Component& owner, ILevelBoosts& boosts) {
        ServiceSlot<ILevelBoosts>::Register(owner, boosts);
    }
    static void Unregister(engine::Component& owner) { ServiceSlot<ILevelBoosts>::Unregister(owner); }
};

}  // namespace tapfall
