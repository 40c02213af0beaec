#pragma once
// Component kinds of the ui library for object templates.
namespace tapfall::engine {
class ComponentRegistry;
}

namespace tapfall {

void RegisterUiComponents(engine::ComponentRegistry& registry);

}  // namespace tapfall
