#pragma once
// An overlay lying over the item of a cell, as the board reads it. Overlays are board items (they derive
// from Item) that also implement this; the field keeps them in its overlay table.
namespace tapfall {

class IOverlapItem {
public:
    virtual ~IOverlapItem() = default;
    // The item under it cannot fall.
    virtual bool IsFixedItem() const = 0;
    // The item under it stays touchable.
    virtual bool CanBeTouch() const = 0;
    // The item under it can be destroyed while the overlay lies on it.
    virtual bool IsDestroyWithItem() const = 0;
};

}  // namespace tapfall
