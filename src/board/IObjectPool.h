#pragma once
// The object pool as the board sees it: copies of object templates handed out by template name and
// given back by deactivation. The scene's pool (ui/ObjectPooler) implements it and registers itself
// when it is enabled.
#include <string>

namespace tapfall::engine {
class Component;
class Engine;
class GameObject;
class Object;
}  // namespace tapfall::engine

namespace tapfall {

class IObjectPool {
public:
    virtual ~IObjectPool() = default;

    // A copy made from the template called name, set active as asked, or null when the pool has none.
    // activatedBy is not used; canBeActive lets an active copy be handed out again.
    virtual engine::GameObject* GetPooledObject(const std::string& name, engine::Object* activatedBy = nullptr,
                                                bool active = true, bool canBeActive = false) = 0;
    // Takes a copy back: it is deactivated.
    virtual void PutBack(engine::GameObject& obj) = 0;

    // The pool of an engine while its owner lives, or null.
    static IObjectPool* Of(engine::Engine& engine);
    // Makes pool the engine's pool for as long as owner lives (a later call replaces it).
    static void Register(engine::Component& owner, IObjectPool& pool);
    static void Unregister(engine::Component& owner);
};

}  // namespace tapfall
