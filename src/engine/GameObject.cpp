/*
 * Takes components from attachment to being enabled, and keeps the cached activeInHierarchy_ flag
 * in step with the object's own flag, its parent and a pending destruction. Attach does this for
 * one new component, RefreshActive for a whole subtree. Both run Awake, then OnEnable, then queue
 * the component for its start, and set each mark before the call it stands for, so a callback that
 * re-enters this code doesn't get it twice. Exceptions from callbacks go to the engine's report,
 * and the walk goes on.
 */
#include "engine/GameObject.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"

namespace tapfall::engine {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    // The old tag is moved out first because Retagged needs it, while the object already answers
    // with the new one.
    std::string previous = std::move(tag_);
    tag_ = std::move(tag);
    if (HasEngine()) GetEngine().Retagged(*this, previous);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::Attach(std::unique_ptr<Component> c, const std::string& kindName) {
    Engine& engine = GetEngine();
    Component& ref = *c;
    ref.owner_ = this;
    // The component holds the address of the flag, not a copy, so a later change in RefreshActive
    // shows through at once.
    ref.ownerActive_ = &activeInHierarchy_;
    if (ref.kindName_.empty()) {
        // Through a reference, typeid gives the object's real class, even when the component was
        // passed in as a plain Component.
        const Component& probe = ref;
        if (auto* kind = engine.registry().Find(typeid(probe))) {
            ref.kindName_ = kind->name;
        } else {
            // Not registered: a readable C++ name for logs.
            int status = 0;
            char* readable = abi::__cxa_demangle(kindName.c_str(), nullptr, nullptr, &status);
            ref.kindName_ = status == 0 && readable ? readable : kindName;
            // __cxa_demangle allocates its result with malloc, so it is freed here; after a
            // failure the pointer is null and free does nothing.
            std::free(readable);
        }
    }
    engine.Adopt(ref);
    components_.push_back(std::move(c));
    engine.RegisterComponent(ref);
    if (activeInHierarchy_ && !destroyPending_) {
        ref.awoken_ = true;
        try {
            ref.Awake();
        } catch (...) {
            engine.ReportException(&ref, "Awake", std::current_exception());
        }
        // Checked again after Awake, which may have disabled the component, switched the object
        // off or already caused OnEnable.
        if (ref.enabled_ && activeInHierarchy_ && !ref.enabledCalled_) {
            ref.enabledCalled_ = true;
            engine.ListEnabled(ref);
            try {
                ref.OnEnable();
            } catch (...) {
                engine.ReportException(&ref, "OnEnable", std::current_exception());
            }
            if (!ref.started_) engine.pendingStart_.push_back(&ref);
        }
    }
}

Component& GameObject::AddComponent(std::unique_ptr<Component> c, const std::string& kindName) {
    Component& ref = *c;
    Attach(std::move(c), kindName);
    return ref;
}

void GameObject::RefreshActive() {
    Transform* p = transform_.parent();
    bool should = activeSelf_ && !destroyPending_ && (!p || p->gameObject().activeInHierarchy_);
    // Children depend on this object only through this flag, so when it stays the same the whole
    // subtree can be left alone.
    if (should == activeInHierarchy_) return;
    activeInHierarchy_ = should;
    Engine& engine = GetEngine();
    // Callbacks may add components or change the hierarchy: walk by index and re-check.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (should) {
            // A callback switched the object off again; that nested call has already walked the
            // components, so no more are woken here.
            if (!activeInHierarchy_) break;
            if (!c->awoken_) {
                c->awoken_ = true;
                try {
                    c->Awake();
                } catch (...) {
                    engine.ReportException(c, "Awake", std::current_exception());
                }
            }
            if (c->enabled_ && activeInHierarchy_ && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                engine.ListEnabled(*c);
                try {
                    c->OnEnable();
                } catch (...) {
                    engine.ReportException(c, "OnEnable", std::current_exception());
                }
                if (!c->started_) engine.pendingStart_.push_back(c);
            }
        } else {
            engine.StopSequencesOf(*c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                engine.UnlistEnabled(*c);
                try {
                    c->OnDisable();
                } catch (...) {
                    engine.ReportException(c, "OnDisable", std::current_exception());
                }
            }
        }
    }
    auto children = transform_.children();  // a copy: callbacks may reparent
    for (auto* ch : children)
        if (ch->parent() == &transform_) ch->gameObject().RefreshActive();
}

}  // namespace tapfall::engine
