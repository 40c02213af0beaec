#pragma once
// A box collider: size and offset in the object's local space, turned, scaled and sheared with the
// object's world transform (the overlap test is exact for the resulting parallelogram).
#include "engine/Collider2D.h"

namespace tapfall::engine {

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};

    template <class V>
    static void Describe(V& v) {
        using Self = BoxCollider2D;
        v("size", &Self::size);
        // Members of the base named as members of this kind, so the field list can take them.
        v("offset", static_cast<Vec2 Self::*>(&Self::offset));
        v("isTrigger", static_cast<bool Self::*>(&Self::isTrigger));
        v("sweep", static_cast<bool Self::*>(&Self::sweep));
    }

    Quad WorldCorners() const override;
};

}  // namespace tapfall::engine
