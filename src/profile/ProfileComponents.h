#pragma once
// Component kinds of the profile library for object templates.
namespace tapfall::engine {
class ComponentRegistry;
}

namespace tapfall {

void RegisterProfileComponents(engine::ComponentRegistry& registry);

}  // namespace tapfall
