/*
 * Resolves an engine's level context from a slot in its globals: the registered context while its
 * owner lives, otherwise a default context.
 */
#include "board/ILevelContext.h"

#include "board/DefaultLevelContext.h"
#include "engine/Engine.h"

namespace tapfall {

namespace {
struct LevelContextSlot {
    engine::Ref<engine::Component> owner;
    ILevelContext* context = nullptr;
    std::unique_ptr<DefaultLevelContext> fallback;
};
}  // namespace

ILevelContext& ILevelContext::Of(engine::Engine& engine) {
    auto& slot = engine.Globals<LevelContextSlot>();
    if (slot.context && slot.owner) return *slot.context;
    return Default(engine);
}

DefaultLevelContext& ILevelContext::Default(engine::Engine& engine) {
    auto& slot = engine.Globals<LevelContextSlot>();
    // Built on first demand and then kept, so settings made on the default survive a registration
    // and apply again after it ends.
    if (!slot.fallback) slot.fallback = std::make_unique<DefaultLevelContext>(engine);
    return *slot.fallback;
}

void ILevelContext::Register(engine::Component& owner, ILevelContext& context) {
    auto& slot = owner.GetEngine().Globals<LevelContextSlot>();
    slot.owner = &owner;
    slot.context = &context;
}

void ILevelContext::Unregister(engine::Component& owner) {
    auto& slot = owner.GetEngine().Globals<LevelContextSlot>();
    // A late Unregister from a replaced owner leaves the newer context in place.
    if (slot.owner.RawId() == owner.Id()) {
        slot.owner = nullptr;
        slot.context = nullptr;
    }
}

}  // namespace tapfall
