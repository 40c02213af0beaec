#pragma once
// The little 2D physics the game needs: trigger contacts between colliders and rigid bodies that turn.
//
// On every fixed step (the engine's FixedStep, after the components' FixedUpdate):
//   1. each Rigidbody2D turns its object by its angular velocity (see Rigidbody2D.h);
//   2. every pair of active colliders of different objects, at least one of them a trigger, whose
//      world shapes overlap (turned boxes tested exactly; a moving trigger with `sweep` also touches
//      what its path crosses) is a contact. A new contact raises OnTriggerEnter2D, a lasting one
//      OnTriggerStay2D on every step, an ended one OnTriggerExit2D.
// Each callback goes to every active-and-enabled component of one side's object, with the other side's
// collider as argument: side A first, then side B. A collider that is disabled, deactivated or
// destroyed ends its contacts at once: OnTriggerExit2D goes to the other side (and to its own object's
// components that are still active). Objects being destroyed hear nothing more. Handlers may move,
// disable or destroy colliders: an enter or stay that has reached one side still reaches the other,
// exits caused by a handler follow it, and a contact that ended before its turn raises nothing.
//
// Pairs are found by sort and sweep along x, so a few hundred mostly still boxes are cheap.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Collider2D.h"
#include "engine/Engine.h"

namespace tapfall::engine {

class Rigidbody2D;

class Physics2D : public EngineSystem {
public:
    explicit Physics2D(Engine& engine) : engine_(engine) {}

    void FixedStep() override;

    void Add(Collider2D& c);
    void Remove(Collider2D& c);
    void Add(Rigidbody2D& b);
    void Remove(Rigidbody2D& b);

    // Active colliders under a world point, in the order they were enabled (triggers included).
    std::vector<Collider2D*> OverlapPointAll(Vec2 worldPoint) const;
    Collider2D* OverlapPoint(Vec2 worldPoint) const;
    // Active colliders that overlap a box (centre, size, turned by angle degrees).
    std::vector<Collider2D*> OverlapBox(Vec2 center, Vec2 size, float angleDegrees = 0) const;

    size_t ColliderCount() const { return colliders_.size(); }
    size_t ContactCount() const { return contacts_.size(); }
    bool IsTouching(const Collider2D& a, const Collider2D& b) const;

private:
    struct PairKey {
        uint64_t a = 0, b = 0;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
    };
    struct Contact {
        Ref<Collider2D> a, b;
        bool announced = false;  // its enter has gone out, so an exit is owed
    };
    enum class Kind { Enter, Stay, Exit };
    struct Pending {
        Kind kind;
        PairKey key;
        Ref<Collider2D> a, b;
    };
    static uint64_t KeyOf(const Collider2D& c);
    static PairKey Key(const Collider2D& a, const Collider2D& b);
    void FindContacts(std::unordered_map<PairKey, Contact, PairHash>& out);
    void Deliver(Kind kind, Collider2D& self, Collider2D& other);
    void RunDeferred();
    bool Registered(const Collider2D* c) const;

    Engine& engine_;
    std::vector<Collider2D*> colliders_;  // in enable order
    std::vector<Rigidbody2D*> bodies_;
    std::unordered_map<PairKey, Contact, PairHash> contacts_;
    bool dispatching_ = false;
    std::vector<Pending> deferred_;  // exits of colliders that went away during a dispatch: a stays, b went
};

}  // namespace tapfall::engine
