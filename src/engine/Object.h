#pragma once
// Identity of engine objects (game objects and components) and the weak handle that refers to them.
#include <cstdint>
#include <string>
#include <type_traits>

namespace tapfall::engine {

class Engine;

// Slot index and generation in the engine's object table. Index 0 is the null id.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool IsNull() const { return index == 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

// Base of everything the engine can hand out a Ref to.
class Object {
public:
    Object() = default;
    // A copy is a new object: it gets its own id when the engine adopts it.
    Object(const Object&) : id_{}, engine_(nullptr) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    ObjectId Id() const { return id_; }
    Engine& GetEngine() const { return *engine_; }
    bool HasEngine() const { return engine_ != nullptr; }

private:
    friend class Engine;
    ObjectId id_{};
    Engine* engine_ = nullptr;
};

// A weak handle: reads as null once the object it names is destroyed. Safe to keep across frames and
// waits; never keep a raw pointer to an engine object across a wait. A Ref must not outlive its engine.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly, as for pointers
    Ref(T* object);         // NOLINT: a live object converts implicitly
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : id_(other.RawId()), engine_(other.RawEngine()), ptr_(other.RawPtr()) {}  // NOLINT

    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { *this = Ref(); }

    ObjectId RawId() const { return id_; }
    Engine* RawEngine() const { return engine_; }
    T* RawPtr() const { return ptr_; }

private:
    ObjectId id_{};
    Engine* engine_ = nullptr;
    T* ptr_ = nullptr;
};

// The live object behind an id in an engine, or null (see Engine::Resolve).
Object* ResolveObject(const Engine* engine, ObjectId id);

template <class T>
Ref<T>::Ref(T* object) {
    if (object && object->HasEngine()) {
        id_ = object->Id();
        engine_ = &object->GetEngine();
        ptr_ = object;
    }
}

template <class T>
T* Ref<T>::Get() const {
    if (!engine_) return nullptr;
    return ResolveObject(engine_, id_) ? ptr_ : nullptr;
}

}  // namespace tapfall::engine
