#pragma once
namespace tapfall::engine {
class ComponentRegistry;
}
namespace tapfall {
// The sound player and the volume controls, by their template names.
void RegisterSoundComponents(engine::ComponentRegistry& registry);
}  // namespace tapfall
