#pragma once
// One recorded colour group of the board.
#include <vector>

#include "engine/Object.h"

namespace tapfall {

class Item;

struct Matches {
    std::vector<engine::Ref<Item>> items;

    bool Contains(const Item* item) const {
        for (auto& i : items)
            if (i.RawPtr() == item && i) return true;
        return false;
    }
};

}  // namespace tapfall
