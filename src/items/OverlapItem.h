#pragma once
// An overlay lying over the item of a cell (ice, bubbles). The item under it is always the field's
// item at the overlay's index. A tap on the overlay is a tap on that item; destroying that item
// removes the overlay (and the item too only when destroyWithItem is set). An overlay is removed
// once: further hits on a removed overlay do nothing until the pool hands it out again.
#include <string>

#include "board/IOverlapItem.h"
#include "board/Item.h"

namespace tapfall {

class OverlapItem : public Item, public IOverlapItem {
  public:
    bool fixedItem = false;        // the item under it cannot fall
    bool canBeTouch = false;       // the item under it stays touchable
    bool destroyWithItem = false;  // the item under it can be destroyed while the overlay lies on it

    template <class V>
    static void Describe(V& v) {
        DescribeItem<OverlapItem>(v);
        v("fixedItem", &OverlapItem::fixedItem);
        v("canBeTouch", &OverlapItem::canBeTouch);
        v("destroyWithItem", &OverlapItem::destroyWithItem);
    }

    // The field's item in the overlay's cell, or null.
    Item* itemUnder() const;

    bool IsFixedItem() const override { return fixedItem; }
    bool CanBeTouch() const override { return canBeTouch; }
    bool IsDestroyWithItem() const override { return destroyWithItem; }

    void ActivateItem() override;
    void DestroyItemStart(bool noScore, float delay, bool noEffect, std::string effectName,
                          bool destroyAround) override;
    void DestroyObstacle(Item& itemDestroyed) override;

    void OnEnable() override;

  private:
    // The overlay's own sound and effect as it goes (it never runs the common destruction finish).
    void ShowRemoval();
    bool removed_ = false;
};

}  // namespace tapfall
