#pragma once
// A body that turns: angular velocity in degrees per second (positive is counter-clockwise), slowed by
// angular drag and turned by torque. On each fixed step of dt seconds:
//   angularVelocity += pending torque / inertia (radians per s², shown in degrees) * dt
//   angularVelocity *= 1 / (1 + angularDrag * dt)
//   the object's local rotation += angularVelocity * dt
// Once the speed has stayed below sleepAngularVelocity for timeToSleep seconds the body sleeps: its
// angular velocity becomes exactly 0 (so "has it stopped" is a plain test). Setting a velocity or a
// torque wakes it.
#include "engine/Component.h"

namespace tapfall::engine {

class Rigidbody2D : public Component {
public:
    enum class ForceMode { Force, Impulse };

    float angularVelocity = 0;
    float angularDrag = 0.05f;
    float inertia = 1;
    bool freezeRotation = false;
    float sleepAngularVelocity = 2;
    float timeToSleep = 0.5f;

    template <class V>
    static void Describe(V& v) {
        v("angularVelocity", &Rigidbody2D::angularVelocity);
        v("angularDrag", &Rigidbody2D::angularDrag);
        v("inertia", &Rigidbody2D::inertia);
        v("freezeRotation", &Rigidbody2D::freezeRotation);
        v("sleepAngularVelocity", &Rigidbody2D::sleepAngularVelocity);
        v("timeToSleep", &Rigidbody2D::timeToSleep);
    }

    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);  // settings only

    // Force: spread over the next fixed step. Impulse: changes the velocity at once.
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const { return sleeping_ && angularVelocity == 0; }
    void WakeUp();

    // One fixed step (called by Physics2D).
    void Step(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    float pendingTorque_ = 0;
    float stillFor_ = 0;
    bool sleeping_ = false;
};

}  // namespace tapfall::engine
