#pragma once
// One template to pool: how many copies to make in advance, under which group, and whether to grow.
// JSON: {"objectToPool": "Blocks/Item", "poolName": "Items", "amountToPool": 81, "shouldExpand": true}.
#include <string>

#include "core/TemplateRef.h"

namespace tapfall {

struct ObjectPoolItem {
    TemplateRef objectToPool;  // its name is the name copies are asked for by
    std::string poolName;      // the scene object the copies are parked under
    int amountToPool = 0;
    bool shouldExpand = true;  // a new copy is made when none is free
    bool inEditor = true;      // editor flag; nothing reads it while playing

    bool operator==(const ObjectPoolItem&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("objectToPool", &ObjectPoolItem::objectToPool);
        v("poolName", &ObjectPoolItem::poolName);
        v("amountToPool", &ObjectPoolItem::amountToPool);
        v("shouldExpand", &ObjectPoolItem::shouldExpand);
        v("inEditor", &ObjectPoolItem::inEditor);
    }
};

}  // namespace tapfall
