/*
 * Stores an engine's current pool in its globals beside the owning component, whose end makes
 * lookups return null.
 */
#include "board/IObjectPool.h"

#include "engine/Engine.h"

namespace tapfall {

namespace {
struct PoolLocator {
    engine::Ref<engine::Component> owner;
    IObjectPool* pool = nullptr;
};
}  // namespace

IObjectPool* IObjectPool::Of(engine::Engine& engine) {
    auto& loc = engine.Globals<PoolLocator>();
    return loc.owner ? loc.pool : nullptr;
}

void IObjectPool::Register(engine::Component& owner, IObjectPool& pool) {
    auto& loc = owner.GetEngine().Globals<PoolLocator>();
    loc.owner = &owner;
    loc.pool = &pool;
}

void IObjectPool::Unregister(engine::Component& owner) {
    auto& loc = owner.GetEngine().Globals<PoolLocator>();
    // Only the current owner clears the slot, so after A and then B register, A's Unregister
    // leaves B's pool.
    if (loc.owner.RawId() == owner.Id()) {
        loc.owner = nullptr;
        loc.pool = nullptr;
    }
}

}  // namespace tapfall
