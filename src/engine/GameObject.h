/*
 * Holds an object's state and answers typed searches over the components it owns. The searches go
 * through components_ in stored order, pass over those waiting for destruction, and follow the
 * Transform links down to children or up to parents. The same lookups on Component forward to the
 * owner; their bodies stand at the end because they need the complete GameObject, so code that
 * calls them has to include this header.
 */
#pragma once
// A scene object: name, tag, active flag, transform, children and the components it owns.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace tapfall::engine {

// Copying is deleted because others hold addresses into the object: transform_ is built from
// *this, and each attached component points at activeInHierarchy_.
class GameObject final : public Object {
public:
    // Leaves the object inactive in the hierarchy: callbacks wait until RefreshActive first finds
    // it should be active.
    GameObject(std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    std::string name;
    // The engine keeps an index of tagged objects, so the tag changes only through SetTag.
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    // True between Destroy and the real destruction at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        // The reference is taken before ownership moves away; the component itself stays at the
        // same address.
        T& ref = *c;
        Attach(std::move(c), typeid(T).name());
        return ref;
    }
    // Adds an already made component (the template builder and Instantiate use this).
    Component& AddComponent(std::unique_ptr<Component> c, const std::string& kindName);

    // Gives the first match or null. A disabled component still counts, since only a pending
    // destruction is tested here.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = c->template As<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = c->template As<T>()) out.push_back(t);
        return out;
    }
    // Looks at this object first, then depth first through the children. Without includeInactive,
    // an inactive object cuts off its whole subtree.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : transform_.children())
            if (auto* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Appends to out without clearing it, which lets the recursion gather the whole subtree in one
    // list.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = c->template As<T>()) out.push_back(t);
        for (auto* ch : transform_.children()) ch->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // The walk starts at this object, so a match here wins over one on a parent; active state
    // plays no part.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    // Includes components waiting for destruction, so callers that walk the list must check for
    // that themselves.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    std::string tag_ = "Untagged";
    friend class Engine;
    friend class Transform;
    friend class Component;
    void Attach(std::unique_ptr<Component> c, const std::string& kindName);
    // Recomputes activeInHierarchy below this object and delivers Awake/OnEnable/OnDisable.
    void RefreshActive();

    // Declared before components_, so on destruction the components go first, while the transform
    // still exists.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    // Makes RefreshActive work out inactive, whatever activeSelf_ and the parent say.
    bool destroyPending_ = false;
    bool persistent_ = false;  // survives scene loads
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

}  // namespace tapfall::engine
