#pragma once
// The bonus behaviour of a board item as the board reads it; the bonus items implement it and an item
// finds it on its own object when it is created (its bonus field).
#include "core/Enums.h"

namespace tapfall {

class IBonus {
public:
    virtual ~IBonus() = default;
    virtual BonusItemTypes BonusType() const = 0;
    // The bonus has gone off.
    virtual bool IsActivated() const = 0;
};

}  // namespace tapfall
