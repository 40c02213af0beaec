#pragma once
// Behaviour attached to a game object. The engine calls the lifecycle virtuals below; all have empty
// defaults.
//
//  Awake              once, the first time the object is active in the hierarchy (at creation for an
//                     object created active; at its first activation for one created inactive).
//  OnEnable           each time the component becomes enabled while its object is active in the
//                     hierarchy (right after Awake the first time).
//  Start              once, before the first Update that this component gets (at the start of the next
//                     update pass after it was enabled).
//  FixedUpdate        on every fixed step (0.02 s of scaled time), before Update.
//  Update             once per frame while enabled and active.
//  LateUpdate         once per frame after every Update, the running sequences and the tweens.
//  OnDisable          when it stops being enabled-and-active (disabled, object deactivated, or destroyed).
//  OnDestroy          once, when the object or the component is really destroyed (at the end of the frame
//                     in which Destroy was called, or at a scene load). Only after Awake has run.
//  OnApplicationPause when the application goes to the background (true) or returns (false).
//  OnApplicationQuit  once when the application quits, before objects are destroyed.
//  OnPointer*         see Input: delivered to the top-most interface element or world object hit.
//  OnTrigger*2D       see Physics: trigger boxes that touch on a fixed step.
//
// The empty FixedUpdate, Update and LateUpdate mark their component's kind (its C++ class) as having
// no such work, so the engine stops calling them for every component of that kind; an override
// therefore never calls Component's own.
#include <cstdint>
#include <string>
#include <typeinfo>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Task.h"

namespace tapfall::engine {

class GameObject;
class Transform;
struct PointerEventData;
class Collider2D;

class Component;

// What the engine keeps per component kind (exact dynamic type): which per-frame callbacks turned out
// to be the empty defaults, the live components of the kind in registration order, and which types
// asked for by a search the kind turned out to be.
struct IdleCallbacks {
    bool fixedUpdate = false;
    bool update = false;
    bool lateUpdate = false;
    std::vector<Component*> members;
    std::vector<std::pair<const std::type_info*, bool>> isA;
    // Whether components of this kind are a T, worked out once from one of them (sample).
    template <class T>
    bool Is(Component* sample);
};

class Component : public Object {
public:
    Component() = default;
    // A copy keeps the settings (enabled, kind) but none of the life state; Instantiate adopts it.
    Component(const Component& o) : Object(o), kindName_(o.kindName_), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool HasOwner() const { return owner_ != nullptr; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return owner_ && enabled_ && !destroyPending_ && *ownerActive_; }
    bool IsDestroyPending() const { return destroyPending_; }

    // Starts a sequence owned by this component; it runs at once up to its first wait.
    SequenceHandle StartSequence(Task task);
    void StopSequence(const SequenceHandle& h) { h.Stop(); }
    void StopAllSequences();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Lifecycle, see above.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {
        if (idle_) idle_->fixedUpdate = true;
    }
    virtual void Update() {
        if (idle_) idle_->update = true;
    }
    virtual void LateUpdate() {
        if (idle_) idle_->lateUpdate = true;
    }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerEnter(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    // Whether this component takes pointer events (the input module only looks at such components).
    virtual bool HandlesPointer() const { return false; }

    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

    // The kind name used in logs and templates (set when the component is registered or added).
    const std::string& KindName() const { return kindName_; }

    // This component as a T, or null: dynamic_cast, with the answer kept per kind and type, so
    // searching an object's components for a type costs a few pointer comparisons.
    template <class T>
    T* As() {
        if (!idle_) return dynamic_cast<T*>(this);
        if (!idle_->Is<T>(this)) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(this);
        else return dynamic_cast<T*>(this);
    }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    const bool* ownerActive_ = nullptr;  // the owner's active-in-hierarchy flag, read inline (set with owner_)
    std::string kindName_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startedSequence_ = false;  // ever: one that never did has none to stop
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyPending_ = false;
    bool destroyed_ = false;
    IdleCallbacks* idle_ = nullptr;  // the kind's, set when the engine registers the component
    size_t listIndex_ = 0;           // where the engine listed it at registration; it only moves down
    uint64_t serial_ = 0;            // registration order, for searches that go kind by kind
};

template <class T>
bool IdleCallbacks::Is(Component* sample) {
    for (auto& [type, is] : isA)
        if (type == &typeid(T)) return is;
    const bool is = dynamic_cast<T*>(sample) != nullptr;
    isA.emplace_back(&typeid(T), is);
    return is;
}

}  // namespace tapfall::engine
