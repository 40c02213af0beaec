#pragma once
// A 2D collision shape on an object, seen by Physics2D while the component is active and enabled.
// Only trigger contacts are simulated: a pair in which at least one side is a trigger reports
// OnTriggerEnter2D / OnTriggerStay2D / OnTriggerExit2D to the components of both objects (see
// Physics2D.h); nothing pushes anything apart.
#include <array>

#include "engine/Component.h"
#include "engine/Math.h"

namespace tapfall::engine {

class Physics2D;

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset{};
    // A moving trigger also touches what lies along its path during a step, so a fast one (a rocket
    // head at a high time scale) misses nothing in between.
    bool sweep = true;

    Collider2D() = default;
    Collider2D(const Collider2D& o);  // settings only

    using Quad = std::array<Vec2, 4>;
    // The shape in world space: four corners in order around the outline (a parallelogram).
    virtual Quad WorldCorners() const = 0;
    Rect WorldBounds() const;
    bool OverlapPoint(Vec2 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;
    int physicsSlot_ = -1;
    bool havePrevious_ = false;
    Quad previous_{};
};

}  // namespace tapfall::engine
