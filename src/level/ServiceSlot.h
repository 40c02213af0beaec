#pragma once
// A per-engine slot for one service that a higher library lends to the level: the service is in use
// for as long as the component that registered it lives (a later registration replaces it).
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Object.h"

namespace tapfall {

template <class Service>
class ServiceSlot {
public:
    // The registered service, or null when none is (or its owner is gone).
    static Service* Of(engine::Engine& engine) {
        auto& h = engine.Globals<Holder>();
        return h.owner ? h.service : nullptr;
    }
    static void Register(engine::Component& owner, Service& service) {
        auto& h = owner.GetEngine().Globals<Holder>();
        h.owner = &owner;
        h.service = &service;
    }
    // Withdraws the service of owner, if it is the registered one.
    static void Unregister(engine::Component& owner) {
        auto& h = owner.GetEngine().Globals<Holder>();
        if (h.owner.RawId() == owner.Id()) {
            h.owner = nullptr;
            h.service = nullptr;
        }
    }

private:
    struct Holder {
        engine::Ref<engine::Component> owner;
        Service* service = nullptr;
    };
};

}  // namespace tapfall
