#pragma once
// Puts the direct children of a pooled item back where its template had them each time the object
// leaves the pool, so parts moved by an animation start from their place again.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace tapfall {

class SaveTransformPositions : public engine::Component {
public:
    std::vector<engine::Vec3> childTransforms;  // local positions of the children, in child order

    void Awake() override;
    void OnEnable() override;
};

}  // namespace tapfall
