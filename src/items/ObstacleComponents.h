#pragma once
// The obstacles' component kinds, so templates can name them.
namespace tapfall::engine {
class ComponentRegistry;
}

namespace tapfall {

void RegisterObstacleComponents(engine::ComponentRegistry& registry);

}  // namespace tapfall
