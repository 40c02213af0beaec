#pragma once
// The bonus behaviour of a board item as the board and the level read it; the bonus items implement it
// and an item finds it on its own object when it is created (its bonus field).
#include <functional>

#include "core/Enums.h"

namespace tapfall {

class IBonus {
public:
    virtual ~IBonus() = default;
    virtual BonusItemTypes BonusType() const = 0;
    // The bonus has gone off.
    virtual bool IsActivated() const = 0;
    // Sets the bonus off; byTouch only for the player's tap (a tap next to another bonus combines them).
    // callback (may be empty) runs exactly once, when the effect has finished.
    virtual void ActivateBonus(bool byTouch, std::function<void()> callback) = 0;
};

}  // namespace tapfall
