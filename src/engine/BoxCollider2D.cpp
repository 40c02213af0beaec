/*
 * Maps the box's four local corners to world space, counter-clockwise from the lower left; a
 * mirroring transform reverses that order.
 */
#include "engine/BoxCollider2D.h"

#include "engine/GameObject.h"

namespace tapfall::engine {

Collider2D::Quad BoxCollider2D::WorldCorners() const {
    Affine2D m = transform().LocalToWorld();
    Vec2 h = size * 0.5f;
    return {m.Apply(Vec3(offset + Vec2{-h.x, -h.y})).xy(), m.Apply(Vec3(offset + Vec2{h.x, -h.y})).xy(),
            m.Apply(Vec3(offset + Vec2{h.x, h.y})).xy(), m.Apply(Vec3(offset + Vec2{-h.x, h.y})).xy()};
}

}  // namespace tapfall::engine
