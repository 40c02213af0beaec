#pragma once
// Component kinds of the level library for object templates.
namespace tapfall::engine {
class ComponentRegistry;
}

namespace tapfall {

void RegisterLevelComponents(engine::ComponentRegistry& registry);

}  // namespace tapfall
