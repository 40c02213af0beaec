#pragma once
// Identity of engine objects (game objects and components) and the weak handle that refers to them.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace tapfall::engine {

class Engine;

// Slot index and generation in the engine's object table. Index 0 is the null id.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool IsNull() const { return index == 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object;

// The engine's table of live objects: slot index to object and generation. Handles read it inline.
class ObjectTable {
public:
    // Live object behind an id and generation, or null.
    Object* Resolve(ObjectId id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Entry& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

protected:
    struct Entry {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Entry> slots_;
};

// Base of everything the engine can hand out a Ref to.
class Object {
public:
    Object() = default;
    // A copy is a new object: it gets its own id when the engine adopts it.
    Object(const Object&) : id_{}, engine_(nullptr), table_(nullptr) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    ObjectId Id() const { return id_; }
    Engine& GetEngine() const { return *engine_; }
    bool HasEngine() const { return engine_ != nullptr; }

    const ObjectTable* Table() const { return table_; }

private:
    friend class Engine;
    ObjectId id_{};
    Engine* engine_ = nullptr;
    const ObjectTable* table_ = nullptr;  // the same engine, as handles see it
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
    Ref(const Ref<U>& other) : id_(other.RawId()), table_(other.RawTable()), ptr_(other.RawPtr()) {}  // NOLINT

    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { *this = Ref(); }

    ObjectId RawId() const { return id_; }
    const ObjectTable* RawTable() const { return table_; }
    T* RawPtr() const { return ptr_; }

private:
    ObjectId id_{};
    const ObjectTable* table_ = nullptr;
    T* ptr_ = nullptr;
};

template <class T>
Ref<T>::Ref(T* object) {
    if (object && object->HasEngine()) {
        id_ = object->Id();
        table_ = object->Table();
        ptr_ = object;
    }
}

template <class T>
T* Ref<T>::Get() const {
    if (!table_) return nullptr;
    return table_->Resolve(id_) ? ptr_ : nullptr;
}

}  // namespace tapfall::engine
