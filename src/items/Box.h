#pragma once
// A box: an obstacle whose hits play the "fish" hit animation; its layers come from its LayeredBlock.
#include <string>

#include "board/Item.h"

namespace tapfall {

class Box : public Item {
  public:
    template <class V>
    static void Describe(V& v) {
        DescribeItem<Box>(v);
    }

    void DestroyItemStart(bool noScore, float delay, bool noEffect, std::string effectName,
                          bool destroyAround) override;
};

}  // namespace tapfall
