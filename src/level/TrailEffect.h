#pragma once
// The end-of-level trail: flies in 0.5 s from where it was made to its target item along two curves
// (x and y over time), each bent by one random key at 0.25 s; on arrival it makes its explosion
// there, calls back with the target and removes itself 5 s later.
#include <functional>

#include "core/TemplateRef.h"
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"

namespace tapfall {

class Item;

class TrailEffect : public engine::Component {
public:
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr double kRemoveAfter = 5.0;

    engine::Ref<Item> target;
    std::function<void(Item*)> callback;  // with the target (null once it is gone)
    TemplateRef explosion;                // made at the arrival point
    float randomRange = 2.5f;             // the bend of each curve, at most this far either way
    engine::AnimationCurve curveX, curveY;

    template <class V>
    static void Describe(V& v) {
        v("explosion", &TrailEffect::explosion);
        v("randomRange", &TrailEffect::randomRange);
    }

    TrailEffect() = default;
    // A copy keeps the settings, not the flight.
    TrailEffect(const TrailEffect& o) : Component(o), explosion(o.explosion), randomRange(o.randomRange) {}

    // Starts the flight from the current position to the target's position.
    void StartTrail();
    bool IsFlying() const { return flying_; }
    bool HasArrived() const { return arrived_; }

    void Update() override;

private:
    void Arrive();
    engine::Task RemoveLater();
    float elapsed_ = 0;
    bool flying_ = false;
    bool arrived_ = false;
};

}  // namespace tapfall
