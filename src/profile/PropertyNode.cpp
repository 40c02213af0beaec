/*
 * Finds the maker for a component's dynamic type and lets it wrap the component in a node whose
 * fields are read on demand. The map of makers is kept per engine, and Register adds to the same
 * map.
 */
#include "profile/PropertyNode.h"

#include "engine/Engine.h"
#include "profile/CoinsCounter.h"
#include "profile/GameManager.h"
#include "profile/LifeCounter.h"
#include "profile/LifeTimer.h"
#include "profile/ScoreCounter.h"
#include "profile/ServerTime.h"

namespace tapfall {

namespace {
// Every counter kind lists the fields of the base.
struct CounterFields {
    // Record prefers this list to Describe, and its member pointers belong to GUICounter, so the
    // value passed along must be a GUICounter.
    template <class V>
    static void DescribeProperties(V& v) {
        GUICounter::Fields<GUICounter>(v);
    }
};

// The cast down to T is valid because the maker is stored under typeid(T); the cast up then fits
// CounterFields. The node refers to the component and must not outlive it.
template <class T>
std::function<PropertyNode(const engine::Component&)> CounterMaker() {
    return [](const engine::Component& c) {
        return PropertyNode::Record<CounterFields>(static_cast<const GUICounter&>(static_cast<const T&>(c)));
    };
}
}  // namespace

PropertyNode::Sources::Sources() {
    makers[typeid(GUICounter)] = CounterMaker<GUICounter>();
    makers[typeid(CoinsCounter)] = CounterMaker<CoinsCounter>();
    makers[typeid(LifeCounter)] = CounterMaker<LifeCounter>();
    makers[typeid(ScoreCounter)] = CounterMaker<ScoreCounter>();
    makers[typeid(GameManager)] = [](const engine::Component& c) {
        return Record<GameManager>(static_cast<const GameManager&>(c));
    };
    makers[typeid(LifeTimer)] = [](const engine::Component& c) {
        return Record<LifeTimer>(static_cast<const LifeTimer&>(c));
    };
    makers[typeid(ServerTime)] = [](const engine::Component& c) {
        return Record<ServerTime>(static_cast<const ServerTime&>(c));
    };
}

PropertyNode::Sources& PropertyNode::Sources::Of(engine::Engine& engine) {
    return engine.Globals<Sources>();
}

std::optional<PropertyNode> PropertyNode::OfComponent(const engine::Component& c) {
    auto& makers = Sources::Of(c.GetEngine()).makers;
    // The match is on the exact type: a class derived from a registered kind is not found unless
    // it is registered itself.
    auto it = makers.find(std::type_index(typeid(c)));
    if (it == makers.end()) return std::nullopt;
    return it->second(c);
}

std::string PropertyNode::NameOf(const engine::GameObject& go) {
    return go.name;
}

}  // namespace tapfall
