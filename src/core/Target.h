#pragma once
// One target of a level: a kind and the amounts required of its pictures.
#include "core/CountArray.h"
#include "core/TargetKindRef.h"

namespace tapfall {

struct Target {
    int index = 0;         // position in the editor's list
    TargetKindRef target;  // JSON: "Targets/<Name>"
    CountArray count;

    bool operator==(const Target&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("index", &Target::index);
        v("target", &Target::target);
        v("count", &Target::count);
    }
};

}  // namespace tapfall
