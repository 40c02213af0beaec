/*
 * Works out bounds and point hits from the four corners a shape supplies, and joins or leaves
 * Physics2D as the component is enabled or disabled.
 */
#include "engine/Collider2D.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Physics2D.h"

namespace tapfall::engine {

Collider2D::Collider2D(const Collider2D& o) : Component(o), isTrigger(o.isTrigger), offset(o.offset), sweep(o.sweep) {}

Rect Collider2D::WorldBounds() const {
    Quad q = WorldCorners();
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (auto& p : q) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Collider2D::OverlapPoint(Vec2 p) const {
    Quad q = WorldCorners();
    Rect box = WorldBounds();
    // Also needed for a shape collapsed to a point, where each cross product below is zero and
    // would accept any point.
    if (p.x < box.x || p.y < box.y || p.x > box.x + box.width || p.y > box.y + box.height) return false;
    // Inside a convex outline: on the same side of every edge (either winding).
    bool pos = false, neg = false;
    for (size_t i = 0; i < 4; ++i) {
        Vec2 a = q[i], b = q[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // Within the tolerance neither flag is set, so a point on an edge counts as inside.
        if (cross > 1e-7f) pos = true;
        if (cross < -1e-7f) neg = true;
    }
    return !(pos && neg);
}

void Collider2D::OnEnable() { GetEngine().System<Physics2D>().Add(*this); }

void Collider2D::OnDisable() {
    // Without a Physics2D there is nothing to leave.
    if (auto* p = GetEngine().FindSystem<Physics2D>()) p->Remove(*this);
}

}  // namespace tapfall::engine
