#pragma once
// Component kinds by name: how to make one, copy one, and set its fields from a template.
//
//   registry.Register<Spinner>("Spinner")
//       .Field("speed", &Spinner::speed)          // any type JsonReader can read
//       .Field("target", &Spinner::target);       // Ref<T>: a path inside the template ("Body/Icon")
//
// A kind whose class has a static Describe(v) gets those fields without listing them.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Object.h"

namespace tapfall::engine {

class Engine;

// Build state of one template instance: the objects by path and the references to resolve at the end.
class TemplateContext {
public:
    TemplateContext(Engine& e, GameObject& root) : engine(e), root_(&root) {}
    Engine& engine;
    // An object of the instance by a slash path: from the template's root ("" is the root itself), or,
    // when the path starts with ".", from the object whose component is being read ("." is that object,
    // "./Icon" its child).
    GameObject* FindPath(const std::string& path, GameObject* from = nullptr) const;
    // The object whose component fields are being read.
    GameObject* current = nullptr;
    void SetRoot(GameObject& root) { root_ = &root; }
    void Defer(std::function<void()> resolve) { pending_.push_back(std::move(resolve)); }
    void ResolveAll();

private:
    GameObject* root_;
    std::vector<std::function<void()>> pending_;
};

inline uint64_t RemapKey(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }

// Old object -> its copy, for pointing references of a copied tree at the copy. A copy is made many
// times a level (pools, board cells), so this is a flat list sorted once it is filled, not a hash map.
class RefRemap {
public:
    using Entry = std::pair<uint64_t, Object*>;
    void Add(uint64_t key, Object* copy) {
        entries_.emplace_back(key, copy);
        sorted_ = false;
    }
    // Call once the entries are in, before looking any up.
    void Sort() {
        if (sorted_) return;
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
        sorted_ = true;
    }
    const Entry* find(uint64_t key) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const Entry& e, uint64_t k) { return e.first < k; });
        return it != entries_.end() && it->first == key ? &*it : end();
    }
    const Entry* end() const { return nullptr; }

private:
    std::vector<Entry> entries_;
    bool sorted_ = true;
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
}  // namespace detail

// Reads a template field value. Engine and game types may add overloads (found by argument-dependent
// lookup) for values that need the engine, such as sprites and other resources.
template <class M>
void TemplateRead(const JsonReader& r, M& out, TemplateContext& ctx);

template <class T>
void TemplateReadRef(const JsonReader& r, Ref<T>& out, TemplateContext& ctx) {
    if (r.IsNull()) {
        out = nullptr;
        return;
    }
    std::string path = r.As<std::string>();
    std::string file = r.file(), where = r.path();
    Ref<T>* target = &out;
    GameObject* from = ctx.current;
    ctx.Defer([&ctx, path, file, where, target, from] {
        GameObject* go = ctx.FindPath(path, from);
        if (!go) throw DataError(file, where, "no object at path '" + path + "' in this template");
        if constexpr (std::is_same_v<T, GameObject>) {
            *target = go;
        } else {
            T* c = go->GetComponent<T>();
            if (!c) throw DataError(file, where, "object '" + path + "' has no component of the referenced kind");
            *target = c;
        }
    });
}

template <class M>
void TemplateRead(const JsonReader& r, M& out, TemplateContext& ctx) {
    if constexpr (detail::IsRef<M>::value) {
        TemplateReadRef(r, out, ctx);
    } else if constexpr (detail::IsVector<M>::value && !std::is_same_v<M, std::vector<bool>>) {
        r.Expect(Json::value_t::array, "an array");
        out.clear();
        out.resize(r.Size());
        for (size_t i = 0; i < r.Size(); ++i) TemplateRead(r.At(i), out[i], ctx);
    } else if constexpr (requires { TemplateReadValue(r, out, ctx); }) {
        TemplateReadValue(r, out, ctx);
    } else {
        r.Read(out);
    }
}

namespace detail {
// Whether a field of this type can hold references (the only fields a copy has to re-point).
template <class M>
constexpr bool HoldsRefs() {
    if constexpr (IsRef<M>::value) return true;
    else if constexpr (IsVector<M>::value && !std::is_same_v<M, std::vector<bool>>) return HoldsRefs<typename M::value_type>();
    else return false;
}
}  // namespace detail

template <class M>
void RemapRefs(M& value, const RefRemap& map) {
    if constexpr (detail::IsRef<M>::value) {
        auto it = map.find(RemapKey(value.RawId()));
        if (it != map.end()) value = dynamic_cast<typename detail::IsRef<M>::Target*>(it->second);
    } else if constexpr (detail::IsVector<M>::value && !std::is_same_v<M, std::vector<bool>>) {
        for (auto& e : value) RemapRefs(e, map);
    }
}

struct ComponentKind {
    struct Field {
        std::function<void(Component&, const JsonReader&, TemplateContext&)> read;
    };
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::map<std::string, Field> fields;
    // Re-pointing a copy's references, one per field that can hold any.
    std::vector<std::function<void(Component&, const RefRemap&)>> remaps;
};

template <class T>
class KindBuilder {
public:
    explicit KindBuilder(ComponentKind& k) : kind_(&k) {}
    template <class M>
    KindBuilder& Field(const char* name, M T::*member) {
        ComponentKind::Field f;
        f.read = [member](Component& c, const JsonReader& r, TemplateContext& ctx) {
            TemplateRead(r, static_cast<T&>(c).*member, ctx);
        };
        if constexpr (detail::HoldsRefs<M>())
            if (!kind_->fields.count(name))
                kind_->remaps.push_back(
                    [member](Component& c, const RefRemap& map) { RemapRefs(static_cast<T&>(c).*member, map); });
        kind_->fields[name] = std::move(f);
        return *this;
    }
    template <class M>
    void operator()(const char* name, M T::*member) {
        Field(name, member);
    }

private:
    ComponentKind* kind_;
};

class ComponentRegistry {
public:
    template <class T>
    KindBuilder<T> Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        auto kind = std::make_unique<ComponentKind>();
        kind->name = name;
        kind->type = typeid(T);
        kind->create = [name] {
            auto c = std::make_unique<T>();
            return std::unique_ptr<Component>(std::move(c));
        };
        if constexpr (std::is_copy_constructible_v<T>)
            kind->clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
        ComponentKind& ref = *kind;
        byName_[name] = std::move(kind);
        byType_[ref.type] = &ref;
        byTypeInfo_[&typeid(T)] = &ref;
        KindBuilder<T> b(ref);
        if constexpr (requires(KindBuilder<T>& v) { T::Describe(v); }) T::Describe(b);
        return b;
    }
    const ComponentKind* Find(const std::string& name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second.get();
    }
    const ComponentKind* Find(const std::type_info& t) const {
        // By address first: hashing a type by its name costs a walk over the name on every copy.
        if (auto known = byTypeInfo_.find(&t); known != byTypeInfo_.end()) return known->second;
        auto it = byType_.find(std::type_index(t));
        return it == byType_.end() ? nullptr : it->second;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& [n, k] : byName_) out.push_back(n);
        return out;
    }

    // Copies an object tree (see Engine::Instantiate). Components of unregistered kinds are left out
    // with an error in the log.
    GameObject& Clone(Engine& engine, const GameObject& original, GameObject* parent) const;

private:
    std::map<std::string, std::unique_ptr<ComponentKind>> byName_;
    std::unordered_map<std::type_index, ComponentKind*> byType_;
    std::unordered_map<const std::type_info*, ComponentKind*> byTypeInfo_;
};

}  // namespace tapfall::engine
