#pragma once
namespace tapfall::engine {
class ComponentRegistry;
}
namespace tapfall {
// Registers the component kinds of every game library, so templates can name them.
void RegisterGameComponents(engine::ComponentRegistry& registry);
}  // namespace tapfall
