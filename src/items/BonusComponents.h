#pragma once
// Registers the component kinds of the bonus items and their effects with a registry.
namespace tapfall::engine {
class ComponentRegistry;
}

namespace tapfall {

void RegisterBonusComponents(engine::ComponentRegistry& registry);

}  // namespace tapfall
