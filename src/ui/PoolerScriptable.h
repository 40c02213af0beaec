#pragma once
// The pool settings ("Settings/PoolSettings"): templates to pool besides those marked in their folders.
#include <vector>

#include "ui/ObjectPoolItem.h"

namespace tapfall {

struct PoolerScriptable {
    static constexpr const char* kPath = "Settings/PoolSettings";

    std::vector<ObjectPoolItem> itemsToPool;

    bool operator==(const PoolerScriptable&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("itemsToPool", &PoolerScriptable::itemsToPool);
    }
};

}  // namespace tapfall
