/*
 * Turns torque into spin and spin into rotation, and puts slow bodies to sleep. AddTorque either
 * changes the velocity at once or adds to a sum that the next Step uses up; enabling and disabling
 * add the body to Physics2D and remove it.
 */
#include "engine/Rigidbody2D.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Physics2D.h"

namespace tapfall::engine {

// Pending torque, still time and sleep are not copied, so a copy starts awake.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o),
      angularVelocity(o.angularVelocity),
      angularDrag(o.angularDrag),
      inertia(o.inertia),
      freezeRotation(o.freezeRotation),
      sleepAngularVelocity(o.sleepAngularVelocity),
      timeToSleep(o.timeToSleep) {}

void Rigidbody2D::AddTorque(float torque, ForceMode mode) {
    if (freezeRotation || !std::isfinite(torque)) return;
    WakeUp();
    // Torque 1 on inertia 2 adds 0.5 rad/s, about 28.6 degrees per second. The floor on inertia
    // avoids dividing by zero.
    if (mode == ForceMode::Impulse) angularVelocity += torque / std::max(inertia, 1e-6f) * mathf::Rad2Deg;
    else pendingTorque_ += torque;
}

void Rigidbody2D::WakeUp() {
    sleeping_ = false;
    stillFor_ = 0;
}

void Rigidbody2D::Step(float dt) {
    if (freezeRotation) {
        angularVelocity = 0;
        pendingTorque_ = 0;
        return;
    }
    if (pendingTorque_ != 0) {
        angularVelocity += pendingTorque_ / std::max(inertia, 1e-6f) * mathf::Rad2Deg * dt;
        pendingTorque_ = 0;
    }
    if (!std::isfinite(angularVelocity)) angularVelocity = 0;
    // Falling asleep sets the velocity to exactly 0, so any other value came from outside.
    if (sleeping_ && angularVelocity != 0) WakeUp();  // someone set a velocity
    if (sleeping_) return;
    angularVelocity *= 1.f / (1.f + std::max(0.f, angularDrag) * dt);
    Transform& t = transform();
    t.SetLocalRotation(std::fmod(t.localRotation() + angularVelocity * dt, 360.f));
    if (std::abs(angularVelocity) < sleepAngularVelocity) {
        stillFor_ += dt;
        // The small margin absorbs rounding in the summed steps.
        if (stillFor_ + 1e-6f >= timeToSleep) {
            angularVelocity = 0;
            sleeping_ = true;
        }
    } else {
        stillFor_ = 0;
    }
}

void Rigidbody2D::OnEnable() { GetEngine().System<Physics2D>().Add(*this); }

void Rigidbody2D::OnDisable() {
    if (auto* p = GetEngine().FindSystem<Physics2D>()) p->Remove(*this);
}

}  // namespace tapfall::engine
