#pragma once
// A target entry for lists that show only the targets not yet reached: it hides itself once its
// count is 0 or less.
#include "level/TargetObject.h"

namespace tapfall {

class TargetObjectFail : public TargetObject {
public:
    template <class V>
    static void Describe(V& v) {
        Fields<TargetObjectFail>(v);
    }

    void Update() override;
};

}  // namespace tapfall
